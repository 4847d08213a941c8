# treeout_test_suite(tree_rules_tests SOURCES ...) goes here.
