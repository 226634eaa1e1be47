// A library of the user's own that shows a status in a tray icon and links the tray layer publicly.
#pragma once
#include <memory>
#include <string>

namespace zelta {
class TZeltaTrayIcon;
}

class StatusIcon {
public:
    StatusIcon();
    ~StatusIcon();
    void Show(const std::string& tip);

private:
    std::unique_ptr<zelta::TZeltaTrayIcon> icon_;
};
