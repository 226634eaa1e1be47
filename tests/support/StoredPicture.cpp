/*
 * Turns the hex text of a binary property in the linked form resource into bytes, and bytes back
 * into such text.
 */
#include "support/StoredPicture.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <string>

std::vector<uint8_t> StoredTrayPicture()
{
    HRSRC info = FindResourceW(nullptr, L"TFORM1", MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!info)
        return {};
    const char* text = static_cast<const char*>(LockResource(LoadResource(nullptr, info)));
    std::string form(text, SizeofResource(nullptr, info));
    size_t at = form.find("Icon.Data = {");
    // When the marker is missing, at is npos and this search gives npos too.
    size_t end = form.find('}', at);
    if (at == std::string::npos || end == std::string::npos)
        return {};
    std::string hex;
    // The marker is 13 characters long, so the scan starts just after its brace; spaces and line
    // breaks between digits are dropped.
    for (size_t i = at + 13; i < end; ++i)
        if (std::isxdigit(static_cast<unsigned char>(form[i])))
            hex += form[i];
    // Two digits make one byte: "0AFF" gives 10 and 255.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string FormTextHex(const std::vector<uint8_t>& Bytes)
{
    std::string text;
    for (uint8_t b : Bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    return text;
}
