/*
 * Builds the main window's controls at their design places, hands them to a window shell, and
 * keeps them laid out as the window changes size. The constructor's order matters: the controls
 * exist and are placed before the widget surface wraps the report pane, lights and progress bar;
 * the shell needs that surface, the window itself as its list display, and the begin and end
 * hooks. The list models need the shell's rows, and so come after it. Clicks, double-clicks,
 * Enter, drops and row changes go to the shell as calls. The shell answers through
 * show_directory_rows, show_highlight and show_files. While a command runs, an input blocker holds
 * the window and closing is refused.
 */
#include "ui/main_window.h"

#include "shell/command_table.h"
#include "shell/lights.h"
#include "ui/display_text.h"
#include "ui/input_blocker.h"
#include "ui/list_models.h"
#include "ui/pictures.h"
#include "ui/report_view.h"
#include "ui/twips.h"
#include "ui/widget_surface.h"
#include "view/help_text.h"
#include "view/report_colours.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

namespace arborin::ui {

namespace {

// Each light picture keeps its 32-pixel drawing plus a one-pixel border; never stretched.
constexpr int kLightPixels = 32;
constexpr int kLightBorder = 1;

// The design's "MS Sans Serif", or the nearest sans-serif face where it is absent.
QFont design_font(double points, bool bold) {
    QFont font;
    // Qt tries the families in the order given; the style hint steers its fallback when neither
    // face is installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Each byte becomes one character, so the command table's byte strings need no decoding.
QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* command_button(QWidget* parent, const shell::Command& command) {
    auto* button = new QPushButton(latin1(command.label), parent);
    button->setObjectName(latin1(command.control));
    // The row of four commands has the design's bold face; Help the window's own.
    if (command.id != CommandId::Help) {
        button->setFont(design_font(7.8, true));
    }
    // Not an auto-default button, so no button takes Enter for the window; eventFilter gives Enter
    // to the focused button alone.
    button->setAutoDefault(false);
    return button;
}

QListView* list_view(QWidget* parent, const char* name) {
    auto* view = new QListView(parent);
    view->setObjectName(QString::fromLatin1(name));
    // Uniform item sizes let the view measure one row instead of every row, which matters for long
    // directory lists.
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

QLabel* light_picture(QWidget* parent, const char* name, Light light) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setPixmap(QPixmap::fromImage(traffic_light_image(light, kLightPixels)));
    picture->setFrameShape(QFrame::Box);
    picture->setFrameShadow(QFrame::Plain);
    picture->setLineWidth(kLightBorder);
    picture->setAlignment(Qt::AlignCenter);
    // The drawing plus a border on each side: 32 + 2 * 1 = 34 pixels square.
    picture->setFixedSize(kLightPixels + 2 * kLightBorder, kLightPixels + 2 * kLightBorder);
    // The window opens with the yellow light.
    picture->setVisible(light == Light::Yellow);
    return picture;
}

QColor qt_colour(view::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// The pane's grey stays in every theme, and so its text is dark in every theme; the text box
// that covers it as the user edits takes the same colours.
void set_report_colours(QWidget& pane) {
    QPalette colours = pane.palette();
    // All three groups are set, so the grey and its text stay the same when the window is inactive
    // or the pane disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, qt_colour(view::kReportBackground));
        colours.setColor(
            group, QPalette::Text,
            qt_colour(group == QPalette::Disabled ? view::kReportDisabledText : view::kReportText));
    }
    pane.setPalette(colours);
}

// The width a push button needs to show its caption whole, with some room on either side.
int caption_pixels(const QPushButton& button) {
    constexpr int kRoom = 6;
    // The ampersand that marks the access key is not drawn.
    const QString caption = QString(button.text()).remove(QLatin1Char('&'));
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = caption;
    // A sample rectangle: what the style takes from it for the contents is its margin around a
    // caption. With a caption of 60 pixels and margins of 8, the result is 60 + 8 + 12 = 80.
    option.rect = QRect(0, 0, 200, 30);
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return button.fontMetrics().horizontalAdvance(caption) +
           (option.rect.width() - contents.width()) + 2 * kRoom;
}

} // namespace

MainWindow::MainWindow(const Platform& platform, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("arborin1"));
    setWindowTitle(QStringLiteral("Arborin"));
    setWindowIcon(window_icon());
    // The window opens at the design's place and client size, converted from twips.
    setGeometry(to_pixels(view::kDesignLeft), to_pixels(view::kDesignTop),
                to_pixels(view::kDesignClientWidth), to_pixels(view::kDesignClientHeight));
    create_controls();
    place_controls(view::design_layout());
    update_minimum_size();

    // The surface is how the shell reaches the report pane, the lights and the progress bar.
    surface_ = std::make_unique<WidgetSurface>(
        WidgetSurface::Widgets{this, text1_, lights_, progress_bar1_});
    // The window itself, through its private base, is the list display that the shell tells to
    // redraw Dir1 and File1.
    shell::ListDisplay& lists = *this;
    shell_ = std::make_unique<shell::WindowShell>(
        platform, *surface_, lists,
        shell::WindowShell::Frame{.started = [this] { begin_command(); },
                                  .ended = [this] { end_command(); }});
    // The models take the shell's rows, so they can only be made once the shell exists.
    create_list_models();
    shell_->start(view::kHelpText);
    set_tab_order();
    connect_events();
    add_shortcuts();
    describe_lights();
    // Focus starts in the directory list.
    dir1_->setFocus();
}

MainWindow::~MainWindow() {
    // The views may ask the models for data while they go; the models read the engine.
    dir1_->setModel(nullptr);
    file1_->setModel(nullptr);
    shell_.reset();
}

void MainWindow::create_controls() {
    dir1_ = list_view(this, "Dir1");
    dir1_->setItemDelegate(new IndentDelegate(dir1_));
    file1_ = list_view(this, "File1");
    // The order red, yellow, green is the order of lights_ and of the names in describe_lights.
    lights_ = {light_picture(this, "Image1", Light::Red),
               light_picture(this, "Image2", Light::Yellow),
               light_picture(this, "Image3", Light::Green)};
    command5_ = command_button(this, shell::command(CommandId::Help));

    text1_ = new ReportView(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(design_font(9.6, false));
    // The vertical bar is always shown, so the text's width does not change as the report grows
    // past one screen.
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    set_report_colours(*text1_);
    text1_->setAccessibleName(QStringLiteral("Report"));
    dir1_->setAccessibleName(QStringLiteral("Directories"));
    file1_->setAccessibleName(QStringLiteral("Files"));
    // A folder dropped from a file manager opens as if double-clicked.
    dir1_->setAcceptDrops(true);
    dir1_->viewport()->setAcceptDrops(true);

    progress_bar1_ = new QProgressBar(this);
    progress_bar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_bar1_->setRange(0, 100);
    progress_bar1_->setValue(0);
    progress_bar1_->setTextVisible(false);
    progress_bar1_->setAccessibleName(QStringLiteral("Progress"));

    command1_ = command_button(this, shell::command(CommandId::StoreTree));
    command4_ = command_button(this, shell::command(CommandId::ScanTree));
    command2_ = command_button(this, shell::command(CommandId::StoreSystem));
    command3_ = command_button(this, shell::command(CommandId::ScanSystem));
    // Pairs each button with its command, for the click connections and the tooltips.
    buttons_ = {{{command1_, CommandId::StoreTree},
                 {command4_, CommandId::ScanTree},
                 {command2_, CommandId::StoreSystem},
                 {command3_, CommandId::ScanSystem},
                 {command5_, CommandId::Help}}};
}

void MainWindow::create_list_models() {
    // Each model reads its own list of the engine. The directory model also reads the shell's rows
    // and shows open and closed folder icons from the current style.
    dir_model_ = new DirListModel(engine().Dir1, shell_->rows(),
                                  style()->standardIcon(QStyle::SP_DirOpenIcon),
                                  style()->standardIcon(QStyle::SP_DirClosedIcon), this);
    file_model_ =
        new FileListModel(engine().File1, style()->standardIcon(QStyle::SP_FileIcon), this);
    dir1_->setModel(dir_model_);
    file1_->setModel(file_model_);
}

void MainWindow::set_tab_order() {
    const std::array<QWidget*, 9> order{dir1_,     command1_, file1_,    command3_, progress_bar1_,
                                        command4_, text1_,    command2_, command5_};
    // Links each control to the next, giving a chain of nine stops from Dir1 to Help.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void MainWindow::connect_events() {
    for (const auto& [button, id] : buttons_) {
        // The command id is copied into the lambda, so each button runs its own command.
        connect(button, &QPushButton::clicked, this, [this, id = id] { shell_->run(id); });
    }
    connect(dir1_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { shell_->open_row(index.row()); });
    connect(dir1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid current index, as when the list is emptied, highlights nothing.
                if (current.isValid()) {
                    shell_->highlight_row(current.row());
                }
            });
    dir1_->installEventFilter(this);
    // Keys reach the list itself, but drag and drop events reach its viewport, so both are
    // filtered.
    dir1_->viewport()->installEventFilter(this);
    for (QPushButton* button : {command1_, command4_, command2_, command3_, command5_}) {
        // Each button is filtered for its tooltip and for Enter.
        button->installEventFilter(this);
    }
    text1_->on_context_menu = [this](const QPoint& at) {
        // The menu lives only until exec returns. begin_editing turns the pane into the text box,
        // whose viewport maps the point to the screen.
        const std::unique_ptr<QMenu> menu(create_report_menu(at));
        menu->exec(text1_->begin_editing().viewport()->mapToGlobal(at));
    };
}

void MainWindow::add_shortcuts() {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 clicks the Help button, so it runs the same path as a mouse click.
    connect(help, &QShortcut::activated, command5_, &QPushButton::click);
    // Closing is refused while a command runs, as with the window's close button.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::describe_lights() {
    const std::array<const char*, 3> colours{"red", "yellow", "green"};
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        // The meaning depends on the light and on whether it has been lit since start, so it is
        // worked out again after each command.
        const std::string_view meaning =
            shell::light_meaning(shell::kLightOrder[i], surface_->lit_since_start());
        lights_[i]->setAccessibleName(QStringLiteral("Status light: %1").arg(colours[i]));
        lights_[i]->setAccessibleDescription(latin1(meaning));
        lights_[i]->setToolTip(latin1(meaning));
    }
}

bool MainWindow::show_tooltip(QObject* watched, QEvent* event) {
    for (const auto& [button, id] : buttons_) {
        if (watched == button) {
            // Qt delivers a ToolTip event as a QHelpEvent, which carries the global position.
            const auto* help = static_cast<QHelpEvent*>(event);
            const std::string text = shell_->tooltip(id);
            QToolTip::showText(help->globalPos(),
                               QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                               button);
            // Handled: the text comes from the shell at this moment, so it matches the state now.
            // Any other watched object falls back to the default handling.
            return true;
        }
    }
    return false;
}

void MainWindow::update_minimum_size() {
    const QSize decoration =
        isWindow() && isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    // decoration_ starts at -1 by -1, so the first call always works the size out. Later calls do
    // so only when the frame has changed.
    if (decoration == decoration_) {
        return;
    }
    decoration_ = decoration;
    int widest = 0;
    for (const QPushButton* button : {command1_, command4_, command2_, command3_}) {
        widest = std::max(widest, caption_pixels(*button));
    }
    view::FitNeeds needs;
    needs.command_width = to_twips(widest);
    // Room for a few lines of the report, inside the pane's frame.
    const int pane_frame = 2 * text1_->frameWidth();
    // Three lines of text plus the pane's frame on both sides. With 16-pixel lines and a 2-pixel
    // frame, that is 48 + 4 = 52 pixels.
    needs.text1_height = to_twips(3 * text1_->fontMetrics().lineSpacing() + pane_frame);
    needs.frame_width = to_twips(decoration.width());
    needs.frame_height = to_twips(decoration.height());
    const view::TwipSize smallest = view::minimum_outer_size(needs);
    // The smallest size is for the whole window, frame included, so the frame's share is taken off
    // to get the client's minimum.
    setMinimumSize(to_pixels(smallest.width) - decoration.width(),
                   to_pixels(smallest.height) - decoration.height());
}

QMenu* MainWindow::create_report_menu(const QPoint& at) {
    // The caller owns the returned menu. Its standard entries act on the text box that the pane
    // has become.
    QMenu* menu = text1_->begin_editing().createStandardContextMenu(at);
    menu->addSeparator();
    QAction* save = menu->addAction(QStringLiteral("Save report\u2026"));
    save->setObjectName(QStringLiteral("SaveReport"));
    connect(save, &QAction::triggered, this, [this] { ask_and_save_report(); });
    return menu;
}

void MainWindow::ask_and_save_report() {
    const QString proposed =
        QFile::decodeName(QByteArray::fromStdString(engine().state.home_dir + "/report.txt"));
    const QString file_name =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save report"), proposed,
                                     QStringLiteral("Text files (*.txt);;All files (*)"));
    // An empty name means the dialog was cancelled, and nothing is saved.
    if (!file_name.isEmpty()) {
        save_report(file_name);
    }
}

bool MainWindow::save_report(const QString& file_name) {
    // The name goes to the shell as bytes in the local file name encoding, the inverse of the
    // decoding used for the proposal.
    return shell_->save_report(QFile::encodeName(file_name).toStdString());
}

std::string MainWindow::dropped_directory(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        // The first local URL that names an existing directory wins; remote URLs and plain files
        // are skipped.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir()) {
            return QFile::encodeName(QFileInfo(url.toLocalFile()).absoluteFilePath()).toStdString();
        }
    }
    return {};
}

bool MainWindow::handle_dir1_drop(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (dropped_directory(drag->mimeData()).empty()) {
            // Not accepting lets the viewport's own handling refuse the drag, so the cursor shows
            // that it cannot be dropped.
            return false;
        }
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::string path = dropped_directory(drop->mimeData());
        if (path.empty()) {
            return false;
        }
        drop->acceptProposedAction();
        // The drop opens the directory by the same path as open_directory.
        open_directory(path);
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::begin_command() {
    // The blocker lives in the optional until end_command resets it, so a command's input blocking
    // always has a matching end.
    input_blocker_.emplace(*this, text1_);
}

void MainWindow::end_command() {
    // Input that reached the window while the command ran is dropped here rather than acted
    // on after it.
    QCoreApplication::processEvents();
    // The blocker goes only after the pending events have met it.
    input_blocker_.reset();
    // A command may have lit another light, so the lights' descriptions are redone.
    describe_lights();
}

void MainWindow::open_directory(const std::string& path) {
    shell_->open_directory(path);
}

void MainWindow::show_directory_rows() {
    dir_model_->refresh();
}

void MainWindow::show_highlight(int row) {
    const QModelIndex current = dir_model_->index(row);
    // ClearAndSelect leaves the row as the only selected and current entry; scrollTo then brings
    // it into view.
    dir1_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    dir1_->scrollTo(current);
}

void MainWindow::show_files() {
    file_model_->refresh();
}

view::WindowLayout MainWindow::current_layout() const {
    view::WindowLayout places;
    places.dir1 = to_twips(dir1_->geometry());
    places.file1 = to_twips(file1_->geometry());
    // All three lights share one place, so the first one's geometry stands for them.
    places.lights = to_twips(lights_[0]->geometry());
    places.command5 = to_twips(command5_->geometry());
    places.text1 = to_twips(text1_->geometry());
    places.progress_bar1 = to_twips(progress_bar1_->geometry());
    places.command1 = to_twips(command1_->geometry());
    places.command4 = to_twips(command4_->geometry());
    places.command2 = to_twips(command2_->geometry());
    places.command3 = to_twips(command3_->geometry());
    return places;
}

void MainWindow::place_controls(const view::WindowLayout& places) {
    dir1_->setGeometry(to_pixels(places.dir1));
    file1_->setGeometry(to_pixels(places.file1));
    // The pictures keep their own size; only their place follows the layout.
    for (QLabel* light : lights_) {
        light->move(to_pixels(places.lights.left), to_pixels(places.lights.top));
    }
    command5_->setGeometry(to_pixels(places.command5));
    text1_->setGeometry(to_pixels(places.text1));
    progress_bar1_->setGeometry(to_pixels(places.progress_bar1));
    command1_->setGeometry(to_pixels(places.command1));
    command4_->setGeometry(to_pixels(places.command4));
    command2_->setGeometry(to_pixels(places.command2));
    command3_->setGeometry(to_pixels(places.command3));
}

// A minimized window keeps its controls where they were.
void MainWindow::apply_layout() {
    if (isMinimized()) {
        return;
    }
    const QRect outer = frameGeometry();
    // The layout works in twips from the outer frame size and the controls' current places, with
    // positions snapped to whole pixels.
    place_controls(view::layout(to_twips(outer.width()), to_twips(outer.height()), current_layout(),
                                snap_to_pixels));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The minimum size is worked out before the layout, so the frame's share is current.
    update_minimum_size();
    apply_layout();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    apply_layout();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The frame's size becomes known only after the window system has decorated the window,
    // which may move it without resizing it.
    update_minimum_size();
    apply_layout();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A state change such as maximizing or restoring may change the size without a resize being
    // applied first.
    if (event->type() == QEvent::WindowStateChange) {
        apply_layout();
    }
    // Back in the window, the user sees the disk as it is now, changed by other programs
    // meanwhile. A box closing in the middle of a command changes nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Only on becoming active: losing activation does not reread.
        shell_->reread_lists();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Covers the window's close button and Ctrl+Q alike, since both end up here.
    if (shell_->command_running()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Drops on Dir1's viewport are tried first, then tooltips, then keys.
    if (watched == dir1_->viewport() && handle_dir1_drop(event)) {
        return true;
    }
    if (event->type() == QEvent::ToolTip && show_tooltip(watched, event)) {
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on Dir1 with no current row is not taken here and falls through to the default
    // handling.
    if (enter && watched == dir1_ && dir1_->currentIndex().isValid()) {
        shell_->open_row(dir1_->currentIndex().row());
        return true;
    }
    // Enter presses the focused button, as Space does.
    if (auto* button = qobject_cast<QPushButton*>(watched); enter && button != nullptr) {
        button->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace arborin::ui
