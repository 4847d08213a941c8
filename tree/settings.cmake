# Settings, priors, costs, scores, node iteration and tree statistics.
target_sources(treeout
  PUBLIC FILE_SET HEADERS FILES
    ${CMAKE_CURRENT_LIST_DIR}/alg_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/cart_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/chaid_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/core_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/cost.h
    ${CMAKE_CURRENT_LIST_DIR}/node_iterator.h
    ${CMAKE_CURRENT_LIST_DIR}/other_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/priors.h
    ${CMAKE_CURRENT_LIST_DIR}/quest_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/scores.h
    ${CMAKE_CURRENT_LIST_DIR}/stop_rule.h
    ${CMAKE_CURRENT_LIST_DIR}/tree_statistics.h
    ${CMAKE_CURRENT_LIST_DIR}/validation_spec.h
    ${CMAKE_CURRENT_LIST_DIR}/variable_settings.h)
