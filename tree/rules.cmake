# Value sets and split rules: target_sources(treeout ...) goes here.
