// placeholder until the first flow component lands
