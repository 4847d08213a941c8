# Value sets and split rules.
treeout_test_suite(tree_rules_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/n_split_rule_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/o_split_rule_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/split_rule_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_set_test.cpp)
