#pragma once
// Click sequences as scripts of one-letter steps, each played on a new tray icon whose events are
// logged: the tests of click and double-click order write only their steps and the letters' meaning.
#include <functional>
#include <string>
#include <vector>

#include <zeltatray/tray/ZeltaTrayIcon.h>

struct TClickScript {
    const char* Name;
    bool DblClickAssigned;             // false: OnDblClick left unassigned
    const char* Steps;                 // letters, spaces between them for the eye
    std::vector<std::string> Expected; // the names of the events raised, in order
};

// For each script: a new icon with its events logged, Prepare run on it, then Step called with each
// letter of the script; the names the log then holds must be the script's.
void PlayClickScripts(const std::vector<TClickScript>& Scripts,
                      const std::function<void(zelta::TZeltaTrayIcon&)>& Prepare,
                      const std::function<void(zelta::TZeltaTrayIcon&, char)>& Step);
