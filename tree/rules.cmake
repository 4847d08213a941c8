# Value sets and split rules.
target_sources(treeout
  PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/n_split_rule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/o_split_rule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/split_rule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_set.cpp
  PUBLIC FILE_SET HEADERS FILES
    ${CMAKE_CURRENT_LIST_DIR}/n_split_rule.h
    ${CMAKE_CURRENT_LIST_DIR}/o_split_rule.h
    ${CMAKE_CURRENT_LIST_DIR}/predictor_description.h
    ${CMAKE_CURRENT_LIST_DIR}/split_rule.h
    ${CMAKE_CURRENT_LIST_DIR}/value_set.h)
