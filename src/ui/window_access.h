#pragma once

#include <QWidget>

namespace vorix {

// How the windows are reached without a mouse and told by a screen reader:
// the names and descriptions of the buttons and pictures (the settings'
// controls are named where they are made, from the settings table), the
// pitch read-outs linked to the sliders whose pitch they show, the windows'
// roles (the main window and the panels are frames, the help a dialog), and
// the order of the keyboard focus.

// The main window, once its controls exist. Tab follows the reading order:
// the toolbar, the envelopes, oscillator 1's rows, then the right-hand
// column. The panel buttons stand below the window's start size; they take
// the focus only while the window is tall enough to show them.
void DescribeMainWindow(QWidget& window);

// Gives the program's own windows, labels and pictures their roles for
// screen readers; once, before the first window is made.
void InstallAccessibleRoles();

}  // namespace vorix
