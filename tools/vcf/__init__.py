"""VCF test set tools: the solver, the line check, the harvest."""
