/*
 * Builds the program's top-level window and its twelve child controls, and places them from a
 * layout measured in twips, snapped to whole pixels at the window's DPI. The report pane, the
 * three light pictures and the progress bar go to a Win32Surface, while the window itself serves
 * the shell as its ListDisplay for Dir1 and File1. window_proc finds the object through
 * GWLP_USERDATA, stored at WM_NCCREATE, and hands messages to handle; the subclassed controls
 * route keys through control_proc. The constructor's order matters: the DPI comes before the
 * fonts, the controls before the surface, and the shell before the tooltips and the first layout.
 * run_message_loop filters shortcuts and dialog navigation before dispatching; a DPI change
 * rebuilds the fonts and lays everything out again.
 */
#include "win32ui/main_window.h"

#include "shell/command_table.h"
#include "shell/lights.h"
#include "view/box_placement.h"
#include "view/help_text.h"
#include "view/report_colours.h"
#include "win32ui/pictures.h"
#include "win32ui/wide_text.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>
#include <shellapi.h>
#include <stdexcept>
#include <string_view>
#include <windowsx.h>

namespace arborin::win32ui {

namespace {

// Each light picture keeps its 32-pixel drawing (whole multiples of it at a higher DPI)
// plus a one-pixel border; never stretched otherwise.
constexpr int kLightBorder = 1;
// Dir1 indents each step of the tree by this many blanks.
constexpr int kIndentBlanks = 3;
// Room on either side of a command button's caption, in pixels at 96 DPI.
constexpr int kCaptionRoom = 8;
// Room after the widest row of Dir1 when it scrolls sideways, in pixels at 96 DPI.
constexpr int kRowRoom = 4;
// Turns the view's Rgb into a Win32 COLORREF; being constexpr, it lets the colour constants below
// be fixed at compile time.
constexpr COLORREF colour_ref(view::Rgb rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}
// The same grey fills the pane's brush and goes to SetBkColor, so the cells behind the text match
// the rest of the pane.
constexpr COLORREF kReportBackground = colour_ref(view::kReportBackground);
// Dark in every colour scheme: the scheme's own text colour may be light on the fixed grey.
constexpr COLORREF kReportText = colour_ref(view::kReportText);

// Scales by whole numbers only: 96 and 144 DPI give 1, 192 gives 2. It never drops below 1, so a
// DPI under 96 keeps the full drawing.
int picture_scale(int dpi) {
    return std::max(1, dpi / 96);
}

// The side of a light picture in pixels: the grid times the scale, plus one border pixel on each
// side, so at 192 DPI twice the grid plus 2.
int light_pixels(int dpi) {
    return kPictureGrid * picture_scale(dpi) + 2 * kLightBorder;
}

// A negative height asks for the character height rather than the cell height: points times DPI
// over 72, so 8 points at 96 DPI gives 10.67, rounded to -11. The caller owns the returned font.
HFONT make_font(const wchar_t* face, double points, int dpi, bool bold) {
    const int height = -static_cast<int>(std::lround(points * dpi / 72.0));
    return ::CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, face);
}

// A control's device context with a font chosen in, for measuring text as the control draws it.
class MeasuringDc {
  public:
    // Keeps the object that was selected before, so the destructor can put it back before the DC
    // is released.
    MeasuringDc(HWND control, HFONT font)
        : control_(control), dc_(::GetDC(control)), was_(::SelectObject(dc_, font)) {}
    ~MeasuringDc() {
        ::SelectObject(dc_, was_);
        ::ReleaseDC(control_, dc_);
    }
    // A copy would restore and release the same DC twice.
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;

    // The pixel width of the text in the selected font. An empty view measures as 0.
    int width(std::wstring_view text) const {
        SIZE size{};
        ::GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    }

  private:
    HWND control_;
    HDC dc_;
    HGDIOBJ was_;
};

// The string is sized from LB_GETTEXTLEN; LB_ERR for a row that does not exist is clamped to 0,
// which gives an empty string.
std::wstring list_row(HWND list, int row) {
    std::wstring text(
        static_cast<std::size_t>(std::max<LRESULT>(0, ::SendMessageW(list, LB_GETTEXTLEN, row, 0))),
        L'\0');
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(text.data()));
    return text;
}

// What CreateWindowExW needs for one child; the id becomes the child's ID, passed in the menu
// parameter.
struct ControlDesign {
    ControlId id;
    const wchar_t* window_class;
    const wchar_t* text;
    DWORD style;
};

// LBS_NOINTEGRALHEIGHT lets the layout give a list any height without rounding it to whole rows;
// LBS_HASSTRINGS lets LB_GETTEXT return the rows.
constexpr DWORD kListStyle =
    WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
constexpr DWORD kButtonStyle = WS_TABSTOP | BS_PUSHBUTTON;
// SS_NOTIFY: the pictures take the pointer, so that their tooltips show.
constexpr DWORD kLightStyle = SS_OWNERDRAW | SS_NOTIFY | WS_BORDER;

// In tab order: creation order is the order of the Tab key.
constexpr std::array<ControlDesign, 12> kControls{{
    // Deep trees indent Dir1's rows past its right edge: it scrolls sideways too.
    {kDir1, WC_LISTBOXW, L"Dir1", kListStyle | LBS_NOTIFY | WS_HSCROLL},
    {kCommand1, WC_BUTTONW, L"Store Tree", kButtonStyle},
    {kFile1, WC_LISTBOXW, L"File1", kListStyle},
    {kCommand3, WC_BUTTONW, L"Scan system", kButtonStyle},
    {kProgressBar1, PROGRESS_CLASSW, L"ProgressBar1", 0},
    {kCommand4, WC_BUTTONW, L"ScanTree", kButtonStyle},
    {kText1, WC_EDITW, L"",
     WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
    {kCommand2, WC_BUTTONW, L"Store system", kButtonStyle},
    {kCommand5, WC_BUTTONW, L"Help", kButtonStyle},
    {kImage1, WC_STATICW, L"Image1", kLightStyle},
    {kImage2, WC_STATICW, L"Image2", kLightStyle},
    {kImage3, WC_STATICW, L"Image3", kLightStyle},
}};

// The four buttons that take the bold button font and whose widest caption sets the window's least
// width; Command5 is not among them.
constexpr std::array<ControlId, 4> kCommandRow{kCommand1, kCommand4, kCommand2, kCommand3};

// The button of each command.
constexpr std::array<std::pair<ControlId, CommandId>, 5> kCommandButtons{{
    {kCommand1, CommandId::StoreTree},
    {kCommand4, CommandId::ScanTree},
    {kCommand2, CommandId::StoreSystem},
    {kCommand3, CommandId::ScanSystem},
    {kCommand5, CommandId::Help},
}};

// A button's caption comes from the shell's command table. Any other control gets an empty string,
// so create_controls falls back to the design text.
std::wstring caption_of(ControlId id) {
    for (const auto& [button, command] : kCommandButtons) {
        if (button == id) {
            return to_wide(shell::command(command).label);
        }
    }
    return {};
}

// The background brush COLOR_BTNFACE + 1 is the Win32 convention for a system colour brush,
// matching the face colour that draw_light paints behind each light.
void register_window_class(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    // The program's icon, where its resources carry one.
    window_class.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kWindowClass;
    // A second window of the process finds the class registered already.
    ::RegisterClassExW(&window_class);
}

} // namespace

// InitCommonControlsEx must run before the progress bar is created. Passing this as the creation
// parameter is what lets window_proc bind the window to the object.
MainWindow::MainWindow(const Platform& platform, HINSTANCE instance) : instance_(instance) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    register_window_class(instance, &MainWindow::window_proc);
    window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"Arborin",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
        throw std::runtime_error("the window could not be created");
    }
    // The DPI is read from the window itself, since the monitor it opened on decides it; fonts and
    // sizes below depend on it.
    scale_.dpi = static_cast<int>(::GetDpiForWindow(window_));
    create_fonts();
    create_controls();
    place_window_at_design();

    // The surface takes the children's handles, so the controls must exist by now.
    surface_ = std::make_unique<Win32Surface>(
        Win32Surface::Controls{window_,
                               control(kText1),
                               {control(kImage1), control(kImage2), control(kImage3)},
                               control(kProgressBar1)});
    // The window serves as the shell's ListDisplay: the shell fills Dir1 and File1 through
    // show_directory_rows, show_highlight and show_files.
    shell::ListDisplay& lists = *this;
    shell_ = std::make_unique<shell::WindowShell>(
        platform, *surface_, lists,
        shell::WindowShell::Frame{.started = [this] { begin_command(); },
                                  .ended = [this] { end_command(); }});
    shell_->start(view::kHelpText);
    create_tooltips();
    // Until surface_ existed, apply_layout returned early, including for the WM_SIZE that
    // place_window_at_design caused; this first call places the controls.
    apply_layout();
    // A folder dropped anywhere on the window opens in Dir1.
    ::DragAcceptFiles(window_, TRUE);
    ::SetFocus(control(kDir1));
}

// The shell goes first, while the surface and this object, which it was given, still exist;
// window_ is already nullptr if WM_NCDESTROY has run.
MainWindow::~MainWindow() {
    shell_.reset();
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
}

// One tooltip control serves all the tools. TTF_IDISHWND makes each tool's ID the control's HWND,
// TTF_SUBCLASS lets the tooltip watch that control's mouse itself, and LPSTR_TEXTCALLBACKW makes
// it ask for the text on each showing, so the text follows the current state.
void MainWindow::create_tooltips() {
    tooltips_ =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
    if (tooltips_ == nullptr) {
        return; // the buttons work without
    }
    // Long paths wrap instead of running off the screen.
    ::SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, scale_.to_pixels(6000));
    const auto add_tool = [this](ControlId id) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(control(id));
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    // Five command buttons and three lights: eight tools in all.
    for (const auto& [button, command] : kCommandButtons) {
        add_tool(button);
    }
    for (const ControlId light : {kImage1, kImage2, kImage3}) {
        add_tool(light);
    }
}

// With TTF_IDISHWND, idFrom holds the control's HWND, and GetDlgCtrlID turns that back into its
// ControlId. tooltip_text_ is a member because the tooltip reads lpszText after this returns.
void MainWindow::fill_tooltip(LPARAM lparam) {
    auto& asked = *reinterpret_cast<NMTTDISPINFOW*>(lparam);
    const auto button =
        static_cast<ControlId>(::GetDlgCtrlID(reinterpret_cast<HWND>(asked.hdr.idFrom)));
    for (const auto& [id, command] : kCommandButtons) {
        if (id == button) {
            tooltip_text_ = to_wide(shell_->tooltip(command));
            asked.lpszText = tooltip_text_.data();
        }
    }
    // Image1, Image2 and Image3 stand at the same indexes as shell::kLightOrder, so index i picks
    // the meaning of picture i.
    const std::array<ControlId, 3> lights{kImage1, kImage2, kImage3};
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (lights[i] == button) {
            tooltip_text_ =
                to_wide(shell::light_meaning(shell::kLightOrder[i], surface_->lit_since_start()));
            asked.lpszText = tooltip_text_.data();
        }
    }
}

// The fonts are rebuilt at every DPI; the brush is made once, since its colour does not depend on
// the DPI.
void MainWindow::create_fonts() {
    list_font_ = GdiObject<HFONT>(make_font(L"Tahoma", 8, scale_.dpi, false));
    report_font_ = GdiObject<HFONT>(make_font(L"MS Sans Serif", 9.6, scale_.dpi, false));
    button_font_ = GdiObject<HFONT>(make_font(L"MS Sans Serif", 7.8, scale_.dpi, true));
    if (report_brush_.get() == nullptr) {
        report_brush_ = GdiObject<HBRUSH>(::CreateSolidBrush(kReportBackground));
    }
}

// Each child is created at zero size; place_controls sizes them later. Its ID goes in the menu
// parameter, and any failure throws.
void MainWindow::create_controls() {
    for (const ControlDesign& design : kControls) {
        const std::wstring caption = caption_of(design.id);
        const HWND child = ::CreateWindowExW(
            0, design.window_class, caption.empty() ? design.text : caption.c_str(),
            WS_CHILD | WS_VISIBLE | design.style, 0, 0, 0, 0, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)), instance_, nullptr);
        if (child == nullptr) {
            throw std::runtime_error("a control of the window could not be created");
        }
    }
    // The window opens with the yellow light.
    ::ShowWindow(control(kImage1), SW_HIDE);
    ::ShowWindow(control(kImage3), SW_HIDE);
    // No limit of the text box's own on the report's length.
    ::SendMessageW(control(kText1), EM_SETLIMITTEXT, 0, 0);
    ::SendMessageW(control(kProgressBar1), PBM_SETRANGE32, 0, 100);
    // These are the controls whose keys handle_control_key changes; each subclass is keyed by the
    // control's ID and carries this object as its data.
    for (const ControlId id :
         {kDir1, kText1, kCommand1, kCommand4, kCommand2, kCommand3, kCommand5}) {
        ::SetWindowSubclass(control(id), &MainWindow::control_proc, id,
                            reinterpret_cast<DWORD_PTR>(this));
    }
    // No redraw yet: the window is not on screen.
    apply_dpi(false);
}

// Text1 takes the report font, the four command-row buttons the bold button font, and every other
// control, Help included, the list font.
void MainWindow::apply_dpi(bool redraw) {
    for (const ControlDesign& design : kControls) {
        HFONT font = list_font_.get();
        if (design.id == kText1) {
            font = report_font_.get();
        } else if (std::find(kCommandRow.begin(), kCommandRow.end(), design.id) !=
                   kCommandRow.end()) {
            font = button_font_.get();
        }
        ::SendMessageW(control(design.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
    // The pictures keep their drawing's size, which the layout reads.
    const double light = scale_.to_twips(light_pixels(scale_.dpi));
    places_.lights.width = light;
    places_.lights.height = light;
    fit_dir1_width();
}

// The list shows its sideways scrollbar only when this extent exceeds its width. The extent is the
// widest row plus kRowRoom scaled to the DPI: at 144 DPI that is 4 × 144 / 96 = 6 pixels.
void MainWindow::fit_dir1_width() const {
    const HWND dir1 = control(kDir1);
    const MeasuringDc measure(dir1, list_font_.get());
    int widest = 0;
    const auto count = static_cast<int>(::SendMessageW(dir1, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        widest = std::max(widest, measure.width(list_row(dir1, row)));
    }
    ::SendMessageW(dir1, LB_SETHORIZONTALEXTENT,
                   static_cast<WPARAM>(widest + kRowRoom * scale_.dpi / 96), 0);
}

// The row splits into its indent, the width of its leading blanks, and its name, the rest. For an
// all-blank row find_first_not_of gives npos, which is clamped to the size, so the whole row
// counts as indent and the name is 0 wide.
void MainWindow::bring_name_in_sight(int row) const {
    const HWND dir1 = control(kDir1);
    const std::wstring text = list_row(dir1, row);
    const MeasuringDc measure(dir1, list_font_.get());
    const std::size_t name_at = std::min(text.find_first_not_of(L' '), text.size());
    const int indent = measure.width(std::wstring_view(text).substr(0, name_at));
    const int name = measure.width(text) - indent;
    RECT client{};
    ::GetClientRect(dir1, &client);
    const int width = static_cast<int>(client.right);
    const int from = ::GetScrollPos(dir1, SB_HORZ);
    // Not yet placed: placing it brings the name in sight.
    if (width <= 0) {
        return;
    }
    // In sight already: the name's start, and as much of it as the list has room for.
    if (indent >= from && indent + std::min(name, width / 2) <= from + width) {
        return;
    }
    // The whole row from the left edge where it fits; else the name near the left edge, one
    // step of the tree's indent before it.
    const int step = measure.width(std::wstring(kIndentBlanks, L' '));
    // For example, with a width of 200, an indent of 150 and a name 80 wide, 230 exceeds 200, so
    // the scroll goes to 150 minus one indent step; a row that fits scrolls to 0.
    const int to = indent + name <= width ? 0 : std::max(0, indent - step);
    ::SendMessageW(dir1, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::min(to, 0xFFFF)), 0);
}

// The design's client rectangle in twips becomes pixels at this DPI; AdjustWindowRectExForDpi then
// grows it by the frame and caption (FALSE: no menu bar) to give the outer rectangle.
void MainWindow::place_window_at_design() {
    RECT outer{scale_.to_pixels(view::kDesignLeft), scale_.to_pixels(view::kDesignTop), 0, 0};
    outer.right = outer.left + scale_.to_pixels(view::kDesignClientWidth);
    outer.bottom = outer.top + scale_.to_pixels(view::kDesignClientHeight);
    ::AdjustWindowRectExForDpi(&outer, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT,
                               static_cast<UINT>(scale_.dpi));
    ::SetWindowPos(window_, nullptr, outer.left, outer.top, outer.right - outer.left,
                   outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// It returns before the window and surface exist, and while the window is minimized, whose small
// rectangle would crush the layout. The layout gets the outer size in twips, the previous places_,
// which hold the lights' size, and a snap function, so every edge lands on whole pixels; the scale
// is captured by value.
void MainWindow::apply_layout() {
    if (window_ == nullptr || !surface_ || ::IsIconic(window_)) {
        return;
    }
    RECT outer{};
    ::GetWindowRect(window_, &outer);
    const DpiScale scale = scale_;
    places_ = view::layout(scale.to_twips(outer.right - outer.left),
                           scale.to_twips(outer.bottom - outer.top), places_,
                           [scale](double twips) { return scale.snap(twips); });
    place_controls();
}

// Each rectangle is in twips and becomes pixels only here, at the current DPI.
void MainWindow::place_controls() {
    const auto place = [this](ControlId id, const view::TwipRect& r) {
        ::SetWindowPos(control(id), nullptr, scale_.to_pixels(r.left), scale_.to_pixels(r.top),
                       scale_.to_pixels(r.width), scale_.to_pixels(r.height),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(kDir1, places_.dir1);
    // Another width may leave the highlighted name out of sight.
    if (const auto row = ::SendMessageW(control(kDir1), LB_GETCURSEL, 0, 0); row != LB_ERR) {
        bring_name_in_sight(static_cast<int>(row));
    }
    place(kFile1, places_.file1);
    // The pictures keep their own size; only their place follows the layout.
    const int light = light_pixels(scale_.dpi);
    for (const ControlId id : {kImage1, kImage2, kImage3}) {
        ::SetWindowPos(control(id), nullptr, scale_.to_pixels(places_.lights.left),
                       scale_.to_pixels(places_.lights.top), light, light,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    place(kCommand5, places_.command5);
    place(kText1, places_.text1);
    place(kProgressBar1, places_.progress_bar1);
    place(kCommand1, places_.command1);
    place(kCommand4, places_.command4);
    place(kCommand2, places_.command2);
    place(kCommand3, places_.command3);
    ::InvalidateRect(window_, nullptr, TRUE);
}

// Until the fonts and the surface exist, the system's default limits stand. The least width comes
// from the widest command-row caption in the button font, and the least height from three lines of
// the report font; both go to view::minimum_outer_size along with the frame's size. Captions
// longer than 63 characters are measured cut short.
void MainWindow::fill_minimum_size(MINMAXINFO& limits) const {
    if (button_font_.get() == nullptr || !surface_) {
        return;
    }
    const HDC dc = ::GetDC(window_);
    const HGDIOBJ was = ::SelectObject(dc, button_font_.get());
    int widest = 0;
    for (const ControlId id : kCommandRow) {
        wchar_t caption[64]{};
        const int length = ::GetWindowTextW(control(id), caption, 64);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, caption, length, &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(dc, report_font_.get());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, was);
    ::ReleaseDC(window_, dc);

    RECT outer{};
    RECT client{};
    ::GetWindowRect(window_, &outer);
    ::GetClientRect(window_, &client);
    // The room for both sides of a caption: with SM_CXEDGE at 2 and 96 DPI, 2 × (8 + 2) = 20
    // pixels.
    const int room =
        2 * (kCaptionRoom * scale_.dpi / 96 + ::GetSystemMetricsForDpi(SM_CXEDGE, scale_.dpi));
    const int frame = 2 * ::GetSystemMetricsForDpi(SM_CXEDGE, scale_.dpi);
    view::FitNeeds needs;
    needs.command_width = scale_.to_twips(widest + room);
    // Room for a few lines of the report, inside the pane's frame.
    needs.text1_height =
        scale_.to_twips(3 * (metrics.tmHeight + metrics.tmExternalLeading) + frame);
    // The frame is whatever the outer rectangle has beyond the client area: borders, caption and
    // any menu.
    needs.frame_width = scale_.to_twips((outer.right - outer.left) - (client.right - client.left));
    needs.frame_height = scale_.to_twips((outer.bottom - outer.top) - (client.bottom - client.top));
    const view::TwipSize smallest = view::minimum_outer_size(needs);
    // Rounding up keeps the least size in pixels from falling short of the twip size the layout
    // needs.
    limits.ptMinTrackSize.x = static_cast<LONG>(std::ceil(smallest.width * scale_.dpi / 1440.0));
    limits.ptMinTrackSize.y = static_cast<LONG>(std::ceil(smallest.height * scale_.dpi / 1440.0));
}

// The DPI is set first, so the fonts and the lights' size are built for it. Moving to the
// suggested rectangle sends WM_SIZE only if the size changes, so the layout is applied here as
// well.
void MainWindow::change_dpi(int dpi, const RECT& suggested) {
    scale_.dpi = dpi;
    create_fonts();
    apply_dpi(true);
    ::SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    apply_layout();
}

// placed_box_ remembers the last box placed; WM_ACTIVATE and WM_ENTERIDLE may both report the same
// box, and only the first does anything.
void MainWindow::place_box_once(HWND box) {
    // Moved once only: the user may move it elsewhere.
    if (box != placed_box_) {
        placed_box_ = box;
        place_box_beside_report(box);
    }
}

// view::place_box_beside picks the point from the box's size, the window, the report pane and the
// work area of the monitor nearest the window; SWP_NOSIZE keeps the box's own size.
void MainWindow::place_box_beside_report(HWND box) const {
    const auto on_screen = [](const RECT& r) {
        return view::ScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    RECT box_rect{};
    RECT window_rect{};
    RECT report_rect{};
    ::GetWindowRect(box, &box_rect);
    ::GetWindowRect(window_, &window_rect);
    ::GetWindowRect(control(kText1), &report_rect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const view::ScreenPoint at = view::place_box_beside(
        box_rect.right - box_rect.left, box_rect.bottom - box_rect.top, on_screen(window_rect),
        on_screen(report_rect), on_screen(monitor.rcWork));
    ::SetWindowPos(box, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only the three pictures are owner-drawn, so any ID other than Image1 or Image2 is Image3. The
// background is COLOR_BTNFACE, the same as the class brush behind them.
void MainWindow::draw_light(const DRAWITEMSTRUCT& item) const {
    const Light lit = item.CtlID == kImage1   ? Light::Red
                      : item.CtlID == kImage2 ? Light::Yellow
                                              : Light::Green;
    draw_pixels(item.hDC, traffic_light(lit), item.rcItem.left, item.rcItem.top,
                picture_scale(scale_.dpi), ::GetSysColor(COLOR_BTNFACE));
}

// WM_NCCREATE is the first message that carries lpCreateParams, the this pointer passed to
// CreateWindowExW. Messages before it find no object, and window_ stays nullptr until
// CreateWindowExW returns, so everything during creation goes to DefWindowProcW. After
// WM_NCDESTROY the object is left out again.
LRESULT CALLBACK MainWindow::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->window_ == nullptr) {
        return ::DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return self->handle(message, wparam, lparam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND hwnd = window_;
    switch (message) {
    case WM_SIZE:
        // A minimized window keeps its controls where they were.
        if (wparam != SIZE_MINIMIZED) {
            apply_layout();
        }
        return 0;
    case WM_GETMINMAXINFO:
        fill_minimum_size(*reinterpret_cast<MINMAXINFO*>(lparam));
        return 0;
    case WM_DPICHANGED:
        // The high word holds the new DPI; lparam points at the rectangle the system suggests for
        // it.
        change_dpi(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
        return 0;
    case WM_COMMAND:
        // The low word is the control or menu item ID, the high word the notification code, which
        // is 0 for a menu item.
        on_command(LOWORD(wparam), HIWORD(wparam));
        return 0;
    case WM_CONTEXTMENU:
        // The right mouse button or the menu key on Dir1 opens the drive menu; for any other
        // control the default handling runs.
        if (reinterpret_cast<HWND>(wparam) == control(kDir1)) {
            show_drive_menu(lparam);
            return 0;
        }
        break;
    case WM_DROPFILES:
        on_drop(reinterpret_cast<HDROP>(wparam));
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        if (header->code == TTN_GETDISPINFOW && shell_) {
            fill_tooltip(lparam);
            return 0;
        }
        break;
    }
    // TRUE tells the system the item was drawn.
    case WM_DRAWITEM:
        draw_light(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        // A read-only edit control asks with WM_CTLCOLORSTATIC rather than WM_CTLCOLOREDIT, so
        // both messages must be answered.
        if (reinterpret_cast<HWND>(lparam) == control(kText1)) {
            return colour_report(reinterpret_cast<HDC>(wparam));
        }
        break;
    case WM_ACTIVATE:
        // No return: DefWindowProcW still carries out the usual activation.
        on_activate(LOWORD(wparam) != WA_INACTIVE, reinterpret_cast<HWND>(lparam));
        break;
    case WM_SETFOCUS:
        ::SetFocus(last_focus_ != nullptr && ::IsWindow(last_focus_) ? last_focus_
                                                                     : control(kDir1));
        return 0;
    case WM_ENTERIDLE:
        // A box's loop goes idle once it shows, should its activation have passed unseen.
        if (wparam == MSGF_DIALOGBOX) {
            place_box_once(reinterpret_cast<HWND>(lparam));
        }
        break;
    case WM_CLOSE:
        // Never while a command works: it would end with the tree half deleted.
        if (command_running()) {
            return 0;
        }
        ::DestroyWindow(hwnd);
        return 0;
    case WM_NCDESTROY:
        // WM_NCDESTROY is the window's last message; clearing window_ stops later calls, the
        // destructor included, from touching the gone handle. The quit message ends
        // run_message_loop.
        window_ = nullptr;
        if (quit_when_destroyed_) {
            ::PostQuitMessage(0);
        }
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

// The report's colours: its own background, the system's text colour.
LRESULT MainWindow::colour_report(HDC dc) const {
    ::SetBkColor(dc, kReportBackground);
    ::SetTextColor(dc, kReportText);
    // The edit control fills its background with this brush; the window keeps ownership of it.
    return reinterpret_cast<LRESULT>(report_brush_.get());
}

// other: the window that loses or gains the activation in exchange, when it is known.
void MainWindow::on_activate(bool active, HWND other) {
    if (!active) {
        // The control that had the focus gets it back when the window is active again.
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window_, focus)) {
            last_focus_ = focus;
        }
        // A box of the window's own takes the focus as it opens.
        if (other != nullptr && ::GetWindow(other, GW_OWNER) == window_) {
            place_box_once(other);
        }
        return;
    }
    // Back in the window, the user sees the disk as it is now. A box closing in the
    // middle of a command changes nothing.
    if (shell_) {
        shell_->reread_lists();
    }
}

void MainWindow::on_command(int id, int code) {
    // Drive items take IDs counting up from kFirstDriveItem, in the order drive_menu added them:
    // kFirstDriveItem + 2, for example, opens offered_drives_[2]. The unsigned index is only used
    // once the id is known to be at least kFirstDriveItem.
    const auto drive = static_cast<std::size_t>(id - kFirstDriveItem);
    if (code == 0 && id >= kFirstDriveItem && drive < offered_drives_.size()) {
        // Copied: opening the drive may offer other drives before it returns.
        const std::string root = offered_drives_[drive];
        shell_->open_directory(root);
        return;
    }
    // A double click on a row opens it; a change of selection only highlights it. Dir1's other
    // notifications do nothing.
    if (id == kDir1) {
        const auto row = static_cast<int>(::SendMessageW(control(kDir1), LB_GETCURSEL, 0, 0));
        if (code == LBN_DBLCLK && row != LB_ERR) {
            shell_->open_row(row);
        } else if (code == LBN_SELCHANGE && row != LB_ERR) {
            shell_->highlight_row(row);
        }
        return;
    }
    // Buttons send other notifications too; only a click runs a command.
    if (code != BN_CLICKED) {
        return;
    }
    for (const auto& [button, command] : kCommandButtons) {
        if (button == id) {
            shell_->run(command);
        }
    }
}

// offered_drives_ is cleared on each call, so an ID left over from an earlier menu no longer
// matches. The open drive is shown checked, and with no drives there is no menu at all.
MenuPtr MainWindow::drive_menu() {
    offered_drives_.clear();
    const std::vector<shell::DriveChoice> drives = shell_->drives();
    if (drives.empty()) {
        return nullptr;
    }
    MenuPtr menu(::CreatePopupMenu());
    for (const shell::DriveChoice& drive : drives) {
        const auto item = static_cast<UINT_PTR>(kFirstDriveItem) + offered_drives_.size();
        const std::wstring text = to_wide(drive.root);
        ::AppendMenuW(menu.get(), MF_STRING | (drive.open ? MF_CHECKED : MF_UNCHECKED), item,
                      text.c_str());
        offered_drives_.push_back(drive.root);
    }
    return menu;
}

// Refused while a command runs.
void MainWindow::show_drive_menu(LPARAM at) {
    if (command_running()) {
        return;
    }
    const MenuPtr menu = drive_menu();
    if (!menu) {
        return;
    }
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    // An lparam of -1 means the menu key or Shift+F10.
    if (at == -1) {
        // From the keyboard: below the highlighted row, or at the list's corner.
        const HWND dir1 = control(kDir1);
        RECT row{};
        const auto selected = ::SendMessageW(dir1, LB_GETCURSEL, 0, 0);
        // With no highlighted row, or a row whose rectangle cannot be had, the empty rectangle
        // puts the menu at the list's top-left corner.
        if (selected == LB_ERR ||
            ::SendMessageW(dir1, LB_GETITEMRECT, static_cast<WPARAM>(selected),
                           reinterpret_cast<LPARAM>(&row)) == LB_ERR) {
            row = RECT{};
        }
        point = POINT{row.left, row.bottom};
        ::ClientToScreen(dir1, &point);
    }
    // The chosen item comes back as WM_COMMAND once the menu has closed.
    ::TrackPopupMenuEx(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                       window_, nullptr);
}

// The first dropped item that is a directory is opened; any files, and any folders after it, are
// ignored. The first call asks for the count, and the length call excludes the terminating null,
// hence the +1; the resize drops that null again. DragFinish frees the drop handle in every case.
void MainWindow::on_drop(HDROP drop) {
    std::string folder;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count && folder.empty(); ++i) {
        std::wstring name(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        const std::string path = to_utf8(name);
        if (engine().platform().entry_kind(path) == EntryKind::Directory) {
            folder = path;
        }
    }
    ::DragFinish(drop);
    if (!folder.empty()) {
        shell_->open_directory(folder);
    }
}

// window is the MainWindow passed to SetWindowSubclass. On WM_NCDESTROY the control removes its
// own subclass before it goes.
LRESULT CALLBACK MainWindow::control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR id, DWORD_PTR window) {
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &MainWindow::control_proc, id);
        return ::DefSubclassProc(hwnd, message, wparam, lparam);
    }
    return reinterpret_cast<MainWindow*>(window)->handle_control_key(hwnd, message, wparam, lparam);
}

// Text1 keeps its default handling, but its dialog code loses WANTALLKEYS and WANTTAB, so
// IsDialogMessageW handles Tab, Enter and Escape for it.
LRESULT MainWindow::handle_control_key(HWND control_window, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
    // The report leaves Tab, Enter and Escape to the window: Tab moves on to the next control.
    if (control_window == control(kText1)) {
        const LRESULT wants = ::DefSubclassProc(control_window, message, wparam, lparam);
        return message == WM_GETDLGCODE ? wants & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB) : wants;
    }
    // Enter opens the highlighted directory in Dir1 and presses a focused button.
    const auto* asked = reinterpret_cast<const MSG*>(lparam);
    // Asked about an Enter keydown, the control claims all keys, so IsDialogMessageW passes Enter
    // to it instead of to a default button.
    if (message == WM_GETDLGCODE && asked != nullptr && asked->message == WM_KEYDOWN &&
        asked->wParam == VK_RETURN) {
        return ::DefSubclassProc(control_window, message, wparam, lparam) | DLGC_WANTALLKEYS;
    }
    if (message == WM_KEYDOWN && wparam == VK_RETURN) {
        if (control_window == control(kDir1)) {
            const auto row = static_cast<int>(::SendMessageW(control_window, LB_GETCURSEL, 0, 0));
            if (row != LB_ERR) {
                shell_->open_row(row);
            }
        } else {
            ::SendMessageW(control_window, BM_CLICK, 0, 0);
        }
        return 0;
    }
    // The WM_CHAR that Enter produces is swallowed, since the keydown already acted on it.
    if (message == WM_CHAR && wparam == L'\r') {
        return 0;
    }
    return ::DefSubclassProc(control_window, message, wparam, lparam);
}

// Only keydowns aimed at the window or one of its children count. F1 clicks Help; Ctrl+Q sends
// WM_CLOSE, and GetKeyState is negative while Ctrl is held down.
bool MainWindow::handle_shortcut(const MSG& message) {
    if (message.message != WM_KEYDOWN ||
        (message.hwnd != window_ && !::IsChild(window_, message.hwnd))) {
        return false;
    }
    if (message.wParam == VK_F1) {
        ::SendMessageW(control(kCommand5), BM_CLICK, 0, 0);
        return true;
    }
    if (message.wParam == 'Q' && ::GetKeyState(VK_CONTROL) < 0) {
        // Refused while a command runs, as with the window's close button.
        ::SendMessageW(window_, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

// A return of 0 (WM_QUIT) or -1 (an error) ends the loop. IsDialogMessageW gives the children Tab
// navigation; WM_QUIT's wParam is the exit code passed to PostQuitMessage.
int MainWindow::run_message_loop() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (handle_shortcut(message) ||
            (window_ != nullptr && ::IsDialogMessageW(window_, &message))) {
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void MainWindow::begin_command() {}

// After each command, the input that waited while it ran is dropped.
void MainWindow::end_command() {
    drop_waiting_input();
}

void MainWindow::open_directory(const std::string& path) {
    shell_->open_directory(path);
}

// Each row is indented by its tree depth times kIndentBlanks blanks: depth 2 gives 6. Drawing is
// off while the list refills, and the sideways extent is fitted before drawing resumes.
void MainWindow::show_directory_rows() {
    const shell::DirectoryRows& rows = shell_->rows();
    const DirList& dirs = engine().Dir1;
    const HWND box = control(kDir1);
    ::SendMessageW(box, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(box, LB_RESETCONTENT, 0, 0);
    for (int row = 0; row < rows.count(); ++row) {
        const std::wstring text =
            std::wstring(static_cast<std::size_t>(rows.indent(row) * kIndentBlanks), L' ') +
            shown_wide(rows.name(dirs, row));
        ::SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    fit_dir1_width();
    ::SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(box, nullptr, TRUE);
}

// A row of -1 clears the selection, and only a real row is scrolled into sight.
void MainWindow::show_highlight(int row) {
    ::SendMessageW(control(kDir1), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    if (row >= 0) {
        bring_name_in_sight(row);
    }
}

// File1 is refilled from File1's list, with drawing held off until all rows are in.
void MainWindow::show_files() {
    const FileList& files = engine().File1;
    const HWND box = control(kFile1);
    ::SendMessageW(box, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(box, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < files.list_count(); ++i) {
        ::SendMessageW(box, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(shown_wide(files.list(i)).c_str()));
    }
    ::SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(box, nullptr, TRUE);
}

} // namespace arborin::win32ui
