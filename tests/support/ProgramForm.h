#pragma once
// The program's own Form1 in-process, made as its entry routine makes it (read from the resource
// TFORM1 linked into the test) and destroyed as the routine's end destroys it.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/Unit1.h"
#include <zeltatray/base/Text.h>
#include <zeltatray/controls/Forms.h>
#include "support/DpiProbe.h"
#include "support/TrayFixture.h"

class ProgramForm : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        zelta::SetProgramCodePage(1251);
        zelta::ZeltaTrayIconStartup();
        zelta::Application->Initialize();
        zelta::Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
    }

    void TearDown() override
    {
        zelta::DestroyApplicationComponents();
        zelta::ZeltaTrayIconShutdown();
        zelta::SimpleTimerShutdown();
        Form1 = nullptr;
        zelta::SetProgramCodePage(0);
        TrayTest::TearDown();
    }
};
