/* The intro transitions: one step per tick turns the desktop picture left on the screen into a
   black screen, by one of fourteen kinds that the collection-wide "introType" picks. */
#include "clock/clock.h"

#include "config/config.h"

#define INTRO_NOT_CHOSEN (-4711)
#define INTRO_KINDS 14
#define INTRO_LAST_EFFECT 12

static short IntroKind = INTRO_NOT_CHOSEN;
static WORD IntroRunning;
static short IntroStep;
static WORD PushStarted;

/* The pen and brush one step draws with, and what they replaced in the drawing context. */
struct STEPTOOLS {
    HPEN Pen;
    HBRUSH Brush;
    HGDIOBJ PreviousPen;
    HGDIOBJ PreviousBrush;
};

/* A black pen with the given brush: with the hollow brush Rectangle draws a black outline, with
   the black brush a black box. */
static void TakeTools(HDC dc, STEPTOOLS *tools, HBRUSH brush)
{
    tools->Pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    tools->Brush = brush;
    tools->PreviousPen = SelectObject(dc, tools->Pen);
    tools->PreviousBrush = SelectObject(dc, tools->Brush);
}

static void TakeOutlineTools(HDC dc, STEPTOOLS *tools)
{
    LOGBRUSH hollow;

    hollow.lbStyle = BS_HOLLOW;
    hollow.lbColor = RGB(0, 0, 0);
    hollow.lbHatch = 4;
    TakeTools(dc, tools, CreateBrushIndirect(&hollow));
}

static void TakeBoxTools(HDC dc, STEPTOOLS *tools)
{
    TakeTools(dc, tools, CreateSolidBrush(RGB(0, 0, 0)));
}

static void GiveBackTools(HDC dc, const STEPTOOLS *tools)
{
    if (tools->PreviousPen)
        SelectObject(dc, tools->PreviousPen);
    if (tools->PreviousBrush)
        SelectObject(dc, tools->PreviousBrush);
    if (tools->Pen)
        DeleteObject(tools->Pen);
    if (tools->Brush)
        DeleteObject(tools->Brush);
}

/* A place for a block within a range of the given length. The draw is taken in every case, so
   that the generator keeps its order; a screen smaller than the block leaves it at the corner. */
static short RandomPlace(short range)
{
    short draw = (short)crt::rand();

    return range > 0 ? (short)(draw % range) : 0;
}

/* Variant 0: one outline per tick, moving inwards. Variant 1: outlines 32 pixels apart, each
   moving inwards, until they meet. */
static void DrawIntroOutlines(const RECT *client, HDC dc, short variant)
{
    short w = client->right;
    short h = client->bottom;
    short n = IntroStep;
    short i;
    STEPTOOLS tools;

    if (variant == 0 ? ((short)(w - n) <= n || n >= (short)(h - n)) : n >= 32) {
        IntroRunning = 0;
        return;
    }
    TakeOutlineTools(dc, &tools);
    if (variant == 0) {
        Rectangle(dc, n, n, w - n, h - n);
    } else {
        for (i = n; (short)(w - i) >= i && i <= (short)(h - i); i = (short)(i + 32))
            Rectangle(dc, i, i, w - i, h - i);
    }
    GiveBackTools(dc, &tools);
    IntroStep = (short)(n + 1);
}

/* A black square of random size at a random place, 128 of them. */
static void DrawIntroSquares(const RECT *client, HDC dc)
{
    short size, x, y;
    STEPTOOLS tools;

    if (IntroStep >= 128) {
        IntroRunning = 0;
        return;
    }
    size = (short)(crt::rand() % 65 + 64);
    x = RandomPlace((short)(client->right - size + 1));
    y = RandomPlace((short)(client->bottom - size + 1));
    TakeBoxTools(dc, &tools);
    Rectangle(dc, x, y, x + size, y + size);
    GiveBackTools(dc, &tools);
    IntroStep = (short)(IntroStep + 1);
}

/* The picture slides off the screen, 4 rows or 8 columns per tick, away from an edge that
   moves across it; the gap it leaves turns black. Variants: 0 down, 1 up, 2 right, 3 left.
   IntroStep is the moving edge. */
static void PushIntroPicture(const RECT *client, HDC dc, short variant)
{
    short w = client->right;
    short h = client->bottom;
    short n;
    STEPTOOLS tools;

    if (!PushStarted) {
        PushStarted = 1;
        switch (variant) {
        case 0: IntroStep = client->top; break;
        case 1: IntroStep = client->bottom; break;
        case 2: IntroStep = client->left; break;
        default: IntroStep = client->right; break;
        }
    }
    n = IntroStep;

    if ((variant == 0 && h <= n) || (variant == 1 && n <= 0) || (variant == 2 && w <= n) || (variant == 3 && n <= 0)) {
        IntroRunning = 0;
        return;
    }

    TakeBoxTools(dc, &tools);
    switch (variant) {
    case 0:
        BitBlt(dc, 0, n + 4, w, h - n - 4, dc, 0, n, SRCCOPY);
        Rectangle(dc, 0, n, w, n + 4);
        IntroStep = (short)(n + 4);
        break;
    case 1:
        BitBlt(dc, 0, 0, w, n - 4, dc, 0, 4, SRCCOPY);
        Rectangle(dc, 0, n - 4, w, n);
        IntroStep = (short)(n - 4);
        break;
    case 2:
        BitBlt(dc, n + 8, 0, w - n - 8, h, dc, n, 0, SRCCOPY);
        Rectangle(dc, n, 0, n + 8, h);
        IntroStep = (short)(n + 8);
        break;
    default:
        BitBlt(dc, 0, 0, n - 8, h, dc, 8, 0, SRCCOPY);
        Rectangle(dc, n - 8, 0, n, h);
        IntroStep = (short)(n - 8);
        break;
    }
    GiveBackTools(dc, &tools);
}

/* Blocks of the picture land at random places, 127 of them, copied, AND-ed, XOR-ed or merged
   with the context's white brush (which lands them unchanged). */
static void ShuffleIntroBlocks(const RECT *client, HDC dc, short variant)
{
    static const DWORD BlockRops[4] = {SRCCOPY, SRCAND, SRCINVERT, MERGECOPY};
    short size, sx, sy, dx, dy;

    IntroStep = (short)(IntroStep + 1);
    if (IntroStep >= 128) {
        IntroRunning = 0;
        return;
    }
    size = (short)(crt::rand() % 65 + 64);
    sx = RandomPlace((short)(client->right - size + 1));
    sy = RandomPlace((short)(client->bottom - size + 1));
    dx = RandomPlace((short)(client->right - size + 1));
    dy = RandomPlace((short)(client->bottom - size + 1));
    BitBlt(dc, dx, dy, size, size, dc, sx, sy, BlockRops[variant & 3]);
}

/* The picture shrinks towards the centre by 32 pixels a side per tick: last tick's picture is
   stretched into the box 32 pixels further in, and the band it left is outlined black. */
static void ShrinkIntroPicture(const RECT *client, HDC dc)
{
    short w = client->right;
    short h = client->bottom;
    short n, i;
    STEPTOOLS tools;

    n = IntroStep = (short)(IntroStep + 32);
    if ((short)(w - n) <= n || n >= (short)(h - n)) {
        IntroRunning = 0;
        return;
    }
    TakeOutlineTools(dc, &tools);
    StretchBlt(dc, n, n, w - 2 * n - 1, h - 2 * n - 1, dc, n - 32, n - 32, w - 2 * n + 63, h - 2 * n + 63, SRCCOPY);
    for (i = (short)(n - 32); i < n; i++)
        Rectangle(dc, i, i, w - i, h - i);
    GiveBackTools(dc, &tools);
}

/* A random vertical strip slides down by 1 to 8 pixels and black runs in above it, 384 times. */
static void MeltIntroPicture(const RECT *client, HDC dc)
{
    short w = client->right;
    short h = client->bottom;
    short drop, a, b, x1, x2;
    STEPTOOLS tools;

    if (IntroStep >= 384) {
        IntroRunning = 0;
        return;
    }
    IntroStep = (short)(IntroStep + 1);
    drop = (short)(crt::rand() % 8 + 1);
    a = (short)(crt::rand() % (w + 1));
    b = (short)(crt::rand() % (w + 1));
    if (b > a) {
        x1 = a;
        x2 = b;
    } else {
        x1 = b;
        x2 = a;
    }
    TakeBoxTools(dc, &tools);
    BitBlt(dc, x1, drop, x2 - x1, h - drop, dc, x1, 0, SRCCOPY);
    Rectangle(dc, x1, 0, x2, drop);
    GiveBackTools(dc, &tools);
}

/* One step of the chosen kind. Kind 13 and the negative kinds end at once. */
static void RunIntroEffect(HWND, HDC dc, const RECT *client)
{
    if ((WORD)IntroKind > INTRO_LAST_EFFECT) {
        IntroRunning = 0;
        return;
    }
    switch (IntroKind) {
    case 0:
    case 1:
        DrawIntroOutlines(client, dc, IntroKind);
        break;
    case 2:
        DrawIntroSquares(client, dc);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        PushIntroPicture(client, dc, (short)(IntroKind - 3));
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        ShuffleIntroBlocks(client, dc, (short)(IntroKind - 7));
        break;
    case 11:
        ShrinkIntroPicture(client, dc);
        break;
    default:
        MeltIntroPicture(client, dc);
        break;
    }
}

/* The kind for this run, from "introType": -3 no intro, -2 black at once, -1 (or no key) a
   random kind, anything else that kind modulo 14. */
static void ChooseIntroKind(void)
{
    short value = (short)GetPrivateProfileInt(CollectionSection, "introType", -1, IniFileName);

    if (value == -3) {
        IntroRunning = 0;
        IntroKind = 0;
        return;
    }
    if (value == -2) {
        IntroKind = 13;
    } else if (value == -1) {
        /* Written back, so that the key shows up in the file for the other savers to share. */
        WriteIntSetting(CollectionSection, "introType", -1);
        IntroKind = (short)(crt::rand() % INTRO_KINDS);
    } else {
        IntroKind = (short)(value % INTRO_KINDS);
    }
    IntroRunning = 1;
}

WORD RunIntroStep(HWND window)
{
    RECT client;
    HDC dc;

    if (IntroKind == INTRO_NOT_CHOSEN)
        ChooseIntroKind();
    if (!IntroRunning)
        return 0;

    GetClientRect(window, &client);
    dc = GetDC(window);
    ShowCursor(FALSE);
    RunIntroEffect(window, dc, &client);
    /* The step that ends the effect leaves a black screen for the clock. */
    if (!IntroRunning)
        FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ShowCursor(TRUE);
    ReleaseDC(window, dc);
    return 1;
}
