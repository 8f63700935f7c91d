#pragma once
class QWidget;

// Places `window` in the middle of the main window's client area:
// left = (client width − window width) / 2, top = (client height − window
// height) / 2. The client area is the frame's QMdiArea when it has one, else
// its central widget, else the frame itself. `mainWindow` is the frame; when
// it is null the nearest QMainWindow among the window's ancestors is used, and
// with none the window is left where it is. Works for top-level dialogs
// (screen coordinates) and for child windows inside the frame.
void CenterInMainWindow(QWidget *window, const QWidget *mainWindow = nullptr);
