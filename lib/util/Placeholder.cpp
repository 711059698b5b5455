// placeholder until the first utility lands
