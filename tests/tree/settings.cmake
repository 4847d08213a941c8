# treeout_test_suite(tree_settings_tests SOURCES ...) goes here.
