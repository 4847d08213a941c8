# Settings, priors, costs, scores, node iteration, tree statistics: target_sources(treeout ...) goes here.
