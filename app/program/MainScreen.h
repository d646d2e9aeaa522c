#pragma once

// The main screen, in its least form.
//
// The application creates it right after the display hub and owns it. Its
// Init takes the client size, loads the default drawn cursor and returns 1.
// It draws nothing: the real main screen, a top-level pane with the main
// chooser, replaces this class once the pane framework and the screens
// exist (it then lives with the other screens and is added to the pane tree).

class CDisplay;

class CMainScreen {
public:
    explicit CMainScreen(CDisplay *display);

    int Init(int clientWidth, int clientHeight);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    CDisplay *m_display;
    int m_width;
    int m_height;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
};
