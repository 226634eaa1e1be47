#pragma once
// The groups of figures; each adds its rows to the table.
namespace bench {

void SendFigures();
void DispatchFigures();
void TextFigures();
void AppWindowFigures();
void CyclingFigures();
void IdleFigures();
void FormFigures();
void StartupFigures();

} // namespace bench
