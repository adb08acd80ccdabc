// placeholder until this folder has its first file; delete it then
