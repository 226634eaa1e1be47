/*
 * Puts the stock information icon with a caller's tip in the tray through one ownerless component.
 */
#include "Status.h"

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

StatusIcon::StatusIcon() : icon_(std::make_unique<zelta::TZeltaTrayIcon>(nullptr))
{
}

// Defined here, where the tray class is complete, as unique_ptr's deleter needs.
StatusIcon::~StatusIcon() = default;

void StatusIcon::Show(const std::string& tip)
{
    icon_->Icon()->SetHandle(zelta::CopyStockIcon(IDI_INFORMATION));
    icon_->SetHint(tip);
    icon_->SetIconVisible(true);
}
