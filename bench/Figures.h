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
// The size on disk of the formless programs, the examples and the demo, each beside a raw program.
void SizeFigures();

} // namespace bench
