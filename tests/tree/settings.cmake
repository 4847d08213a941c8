# Settings, priors, costs, scores, node iteration and tree statistics.
treeout_test_suite(tree_settings_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/alg_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cart_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chaid_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cost_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_iterator_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/priors_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quest_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scores_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_rule_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_statistics_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/validation_spec_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/variable_settings_test.cpp)
