/* The saver window procedure and the clock face: the time in a random colour at a random
   place on every tick, the screen cleared when the minute changes. */
#include "clock/clock.h"

#include "config/config.h"
#include "shell/shell.h"

// Drives the saver window from its messages and paints the time. Creation loads texts and
// settings, then starts the timer and builds the font from them; each timer tick goes to the intro
// until that reports it is over, and then to the clock drawing. The time text and its rectangle
// outlive a tick, so the text is measured only when it changes and other ticks just move it.
#define TICK_TIMER_ID 200

static UINT TickTimer;
static HFONT ClockFontHandle;
static WORD FirstEraseDone;
// No formatted time can equal this start value, so the first clock tick takes the branch that
// measures the text and clears the screen.
static char CurrentTimeText[6] = "C1993";
static RECT TimeTextRect;

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    RECT client;

    switch (message) {
    case WM_CREATE:
        // The timer interval and the font below both come from SaverSettings, so loading has to be
        // finished first.
        LoadSaverTexts();
        LoadSettings();
        TickTimer = SetTimer(window, TICK_TIMER_ID, SaverSettings.Speed, 0);
        ClockFontHandle = CreateFontIndirect(&SaverSettings.ClockFont);
        crt::srand((unsigned)(crt::time(0) & 0xFFFF));
        FirstEraseDone = 0;
        return SaverDefaultProc(window, message, wParam, lParam);

    case WM_DESTROY:
        if (ClockFontHandle)
            DeleteObject(ClockFontHandle);
        if (TickTimer)
            KillTimer(window, TICK_TIMER_ID);
        return SaverDefaultProc(window, message, wParam, lParam);

    case WM_ERASEBKGND:
        /* The first erase is skipped, so the desktop stays visible for the intro. */
        if (FirstEraseDone) {
            GetClientRect(window, &client);
            FillRect((HDC)wParam, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
        } else {
            FirstEraseDone = 1;
        }
        return 0;

    case WM_TIMER:
        // The step that ends the intro still returns 1, so the clock first appears one tick after
        // the screen went black.
        if (!RunIntroStep(window))
            DrawClockTick(window);
        return SaverDefaultProc(window, message, wParam, lParam);

    default:
        return SaverDefaultProc(window, message, wParam, lParam);
    }
}

void DrawClockTick(HWND window)
{
    RECT client;
    HDC dc;
    HFONT previousFont;
    crt::time_t now;
    crt::tm *local;
    char text[6];
    short h, w;
    int green, red, blue;

    GetClientRect(window, &client);
    dc = GetDC(window);
    previousFont = (HFONT)SelectObject(dc, ClockFontHandle);

    now = crt::time(0);
    local = crt::localtime(&now);
    wsprintf(text, "%02d:%02d", local ? local->tm_hour : 0, local ? local->tm_min : 0);

    if (lstrcmp(text, CurrentTimeText) != 0) {
        lstrcpy(CurrentTimeText, text);
        TimeTextRect.top = client.top;
        TimeTextRect.left = client.left;
        // DT_CALCRECT draws nothing; it fits the rectangle to the text and returns the height.
        TimeTextRect.bottom = (short)(DrawText(dc, CurrentTimeText, 5, &TimeTextRect, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE) +
                                      TimeTextRect.top);
        // Text held to the window's size keeps both divisors below at 1 or more.
        if (client.right < TimeTextRect.right)
            TimeTextRect.right = client.right;
        if (client.bottom < TimeTextRect.bottom)
            TimeTextRect.bottom = client.bottom;
        FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }

    SetBkMode(dc, TRANSPARENT);
    green = crt::rand() % 256;
    red = crt::rand() % 256;
    blue = crt::rand() % 256;
    SetTextColor(dc, RGB(red, green, blue));

    h = (short)(TimeTextRect.bottom - TimeTextRect.top);
    // In a window 480 high, text 16 high gives a remainder by 465, so top is 0 to 464 and bottom
    // at most 480.
    TimeTextRect.top = (short)(crt::rand() % (client.bottom - h + 1) + client.top);
    TimeTextRect.bottom = (short)(TimeTextRect.top + h);

    w = (short)(TimeTextRect.right - TimeTextRect.left);
    TimeTextRect.left = (short)(crt::rand() % (client.right - w + 1) + client.left);
    TimeTextRect.right = (short)(TimeTextRect.left + w);

    DrawText(dc, CurrentTimeText, 5, &TimeTextRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);

    // The font leaves the context before its release but lives on for the next tick; WM_DESTROY
    // deletes it.
    SelectObject(dc, previousFont);
    ReleaseDC(window, dc);
}
