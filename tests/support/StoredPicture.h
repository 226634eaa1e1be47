#pragma once
// The demo's tray picture as its form text stores it, read from the executable's own form resource
// (TFORM1, linked into every test with the program's module).
#include <cstdint>
#include <string>
#include <vector>

// The bytes of "Icon.Data = {...}" (icon-file layout); empty when the resource is not linked in.
std::vector<uint8_t> StoredTrayPicture();

// Bytes as a form text writes them between a binary property's braces: two hex digits each.
std::string FormTextHex(const std::vector<uint8_t>& Bytes);
