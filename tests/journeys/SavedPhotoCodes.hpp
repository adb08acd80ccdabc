#pragma once
// What the photo library holds, read as a person's phone would scan it: for each saved picture,
// oldest first, the texts of the QR codes zbar finds in it (none for a picture that cannot be read).
#include <string>
#include <vector>

std::vector<std::vector<std::string>> savedPhotoCodes();
