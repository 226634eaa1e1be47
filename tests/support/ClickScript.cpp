/*
 * Plays each click script on an icon and a log of its own and compares the names logged with the
 * script's expected ones.
 */
#include "support/ClickScript.h"

#include <gtest/gtest.h>

#include "support/TrayFixture.h"

using namespace zelta;

void PlayClickScripts(const std::vector<TClickScript>& Scripts, const std::function<void(TZeltaTrayIcon&)>& Prepare,
                      const std::function<void(TZeltaTrayIcon&, char)>& Step)
{
    for (const TClickScript& script : Scripts) {
        SCOPED_TRACE(script.Name);
        TEventLog log;
        TZeltaTrayIcon icon(nullptr);
        log.Attach(icon);
        Prepare(icon);
        // Cleared after Attach and Prepare, so a handler set by either is gone before the first
        // step.
        if (!script.DblClickAssigned)
            icon.OnDblClick = nullptr;
        for (const char* step = script.Steps; *step; ++step)
            if (*step != ' ')
                Step(icon, *step);
        EXPECT_EQ(log.Names(), script.Expected);
    }
}
