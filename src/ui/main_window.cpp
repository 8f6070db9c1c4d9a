#include "ui/main_window.h"

#include "snapshot/archive.h"
#include "ui/display_text.h"
#include "ui/input_blocker.h"
#include "ui/list_models.h"
#include "ui/pictures.h"
#include "ui/report_view.h"
#include "ui/shown_directory_reader.h"
#include "ui/twips.h"
#include "ui/widget_surface.h"
#include "view/help_text.h"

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
#include <QSaveFile>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>

namespace arborin::ui {

namespace {

// Each light picture keeps its 32-pixel drawing plus a one-pixel border; never stretched.
constexpr int kLightPixels = 32;
constexpr int kLightBorder = 1;

// The design's "MS Sans Serif", or the nearest sans-serif face where it is absent.
QFont design_font(double points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QPushButton* command_button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(design_font(7.8, true));
    button->setAutoDefault(false);
    return button;
}

QListView* list_view(QWidget* parent, const char* name) {
    auto* view = new QListView(parent);
    view->setObjectName(QString::fromLatin1(name));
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
    picture->setFixedSize(kLightPixels + 2 * kLightBorder, kLightPixels + 2 * kLightBorder);
    // The window opens with the yellow light.
    picture->setVisible(light == Light::Yellow);
    return picture;
}

// The width a push button needs to show its caption whole, with some room on either side.
int caption_pixels(const QPushButton& button) {
    constexpr int kRoom = 6;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.rect = QRect(0, 0, 200, 30);
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return button.fontMetrics().horizontalAdvance(button.text()) +
           (option.rect.width() - contents.width()) + 2 * kRoom;
}

} // namespace

MainWindow::MainWindow(const Platform& platform, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("arborin1"));
    setWindowTitle(QStringLiteral("Arborin"));
    setWindowIcon(window_icon());
    setGeometry(to_pixels(view::kDesignLeft), to_pixels(view::kDesignTop),
                to_pixels(view::kDesignClientWidth), to_pixels(view::kDesignClientHeight));
    create_controls();
    place_controls(view::design_layout());
    update_minimum_size();

    surface_ = std::make_unique<WidgetSurface>(
        WidgetSurface::Widgets{this, text1_, lights_, progress_bar1_});
    // Start-up saves the pane's text as the help text, so the manual goes in first.
    surface_->replace_report(view::kHelpText);
    engine_ = std::make_unique<Engine>(platform, *surface_);
    runner_ = std::make_unique<CommandRunner>(
        *engine_, CommandRunner::Frame{.started = [this] { begin_command(); },
                                       .ended = [this] { end_command(); }});
    reader_ = std::make_unique<ShownDirectoryReader>(platform);
    engine_->Load();

    create_list_models();
    surface_->on_present = [this](bool at_frame) { sync_lists(false, at_frame); };
    surface_->on_step = [this] { note_shown_listing(); };
    surface_->on_answered_ok = [this] {
        kept_root_ = {};
        reader_->forget_reading();
    };
    set_tab_order();
    connect_events();
    add_shortcuts();
    describe_lights();
    update_tooltips();
    dir1_->setFocus();
}

MainWindow::~MainWindow() {
    // The views may ask the models for data while they go; the models read the engine.
    surface_->on_present = nullptr;
    surface_->on_step = nullptr;
    surface_->on_answered_ok = nullptr;
    dir1_->setModel(nullptr);
    file1_->setModel(nullptr);
}

void MainWindow::create_controls() {
    dir1_ = list_view(this, "Dir1");
    dir1_->setItemDelegate(new IndentDelegate(dir1_));
    file1_ = list_view(this, "File1");
    lights_ = {light_picture(this, "Image1", Light::Red),
               light_picture(this, "Image2", Light::Yellow),
               light_picture(this, "Image3", Light::Green)};
    command5_ = new QPushButton(QStringLiteral("Help"), this);
    command5_->setObjectName(QStringLiteral("Command5"));
    command5_->setAutoDefault(false);

    text1_ = new ReportView(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(design_font(9.6, false));
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pane_colours = text1_->palette();
    pane_colours.setColor(QPalette::Base, QColor(192, 192, 192));
    text1_->setPalette(pane_colours);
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

    command1_ = command_button(this, "Command1", "Store Tree");
    command4_ = command_button(this, "Command4", "ScanTree");
    command2_ = command_button(this, "Command2", "Store system");
    command3_ = command_button(this, "Command3", "Scan system");
}

void MainWindow::create_list_models() {
    dir_model_ = new DirListModel(engine_->Dir1, style()->standardIcon(QStyle::SP_DirOpenIcon),
                                  style()->standardIcon(QStyle::SP_DirClosedIcon), this);
    file_model_ =
        new FileListModel(engine_->File1, style()->standardIcon(QStyle::SP_FileIcon), this);
    dir1_->setModel(dir_model_);
    file1_->setModel(file_model_);
    sync_lists(true);
}

void MainWindow::set_tab_order() {
    const std::array<QWidget*, 9> order{dir1_,     command1_, file1_,    command3_, progress_bar1_,
                                        command4_, text1_,    command2_, command5_};
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void MainWindow::connect_events() {
    connect(command1_, &QPushButton::clicked, this,
            [this] { run_handler(&Engine::Command1_Click); });
    connect(command4_, &QPushButton::clicked, this,
            [this] { run_handler(&Engine::Command4_Click); });
    connect(command2_, &QPushButton::clicked, this,
            [this] { run_handler(&Engine::Command2_Click); });
    connect(command3_, &QPushButton::clicked, this,
            [this] { run_handler(&Engine::Command3_Click); });
    connect(command5_, &QPushButton::clicked, this,
            [this] { run_handler(&Engine::Command5_Click); });

    connect(dir1_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { open_directory_at_row(index.row()); });
    connect(dir1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    highlight_row(current.row());
                }
            });
    dir1_->installEventFilter(this);
    dir1_->viewport()->installEventFilter(this);
    for (QPushButton* button : {command1_, command4_, command2_, command3_, command5_}) {
        button->installEventFilter(this);
    }
    text1_->on_context_menu = [this](const QPoint& at) {
        const std::unique_ptr<QMenu> menu(create_report_menu(at));
        menu->exec(text1_->begin_editing().viewport()->mapToGlobal(at));
    };
}

void MainWindow::add_shortcuts() {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, command5_, &QPushButton::click);
    // Closing is refused while a command runs, as with the window's close button.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::describe_lights() {
    const std::array<const char*, 3> colours{"red", "yellow", "green"};
    const std::array<const char*, 3> meanings{
        "Red: the tree differs from its archive, or the directory has no archive yet",
        "Yellow: work is under way, or the tree has changed and is due for another check",
        "Green: nothing is missing from the tree; redundant entries remain where their "
        "deletion was cancelled, as the report says (after opening a directory: its archive "
        "exists)"};
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        lights_[i]->setAccessibleName(QStringLiteral("Status light: %1").arg(colours[i]));
        lights_[i]->setAccessibleDescription(QString::fromLatin1(meanings[i]));
        lights_[i]->setToolTip(QString::fromLatin1(meanings[i]));
    }
    command5_->setToolTip(QStringLiteral("Shows the user manual in the report pane (F1)"));
}

void MainWindow::update_tooltips() {
    const Engine& engine = *engine_;
    const WindowState& s = engine.state;
    const std::string& open = engine.Dir1.path();
    const bool has_archive =
        !s.archive_name.empty() && archive_exists(engine.platform(), s.archive_name);
    if (s.archive_name.empty()) {
        command1_->setToolTip(QStringLiteral("Double-click a directory first: Store Tree stores "
                                             "the tree of the directory you open"));
        command4_->setToolTip(QStringLiteral("Double-click a directory first: ScanTree checks "
                                             "the directory you open against its archive"));
    } else {
        command1_->setToolTip(QStringLiteral("Stores the tree of %1 in %2")
                                  .arg(to_display(open), to_display(s.archive_name)));
        const std::string highlighted = engine.Dir1.list(engine.Dir1.list_index());
        if (!has_archive) {
            command4_->setToolTip(QStringLiteral("Does nothing yet: %1 has no archive %2")
                                      .arg(to_display(open), to_display(s.archive_name)));
        } else if (highlighted != open) {
            command4_->setToolTip(QStringLiteral("Does nothing: double-click %1 to check it, "
                                                 "or %2 again")
                                      .arg(to_display(highlighted), to_display(open)));
        } else {
            command4_->setToolTip(QStringLiteral("Checks %1 against its archive %2")
                                      .arg(to_display(open), to_display(s.archive_name)));
        }
    }
    if (s.win_dir.empty()) {
        const QString unknown = QStringLiteral("The system directory could not be found");
        command2_->setToolTip(unknown);
        command3_->setToolTip(unknown);
        return;
    }
    const std::string system_archive = archive_path_for(s.win_dir, s.home_dir, engine.sep());
    command2_->setToolTip(
        QStringLiteral("Keeps the ini files of %1 in %2, then stores the tree "
                       "of %1 in %3")
            .arg(to_display(s.win_dir), to_display(s.ini_store), to_display(system_archive)));
    if (archive_exists(engine.platform(), system_archive)) {
        command3_->setToolTip(
            QStringLiteral("Brings the ini files of %1 back from %2, then "
                           "checks %1 against its archive %3")
                .arg(to_display(s.win_dir), to_display(s.ini_store), to_display(system_archive)));
    } else {
        command3_->setToolTip(QStringLiteral("Does nothing yet: %1 has no archive %2")
                                  .arg(to_display(s.win_dir), to_display(system_archive)));
    }
}

void MainWindow::update_minimum_size() {
    const QSize decoration =
        isWindow() && isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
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
    needs.text1_height = to_twips(3 * text1_->fontMetrics().lineSpacing() + pane_frame);
    needs.frame_width = to_twips(decoration.width());
    needs.frame_height = to_twips(decoration.height());
    const view::TwipSize smallest = view::minimum_outer_size(needs);
    setMinimumSize(to_pixels(smallest.width) - decoration.width(),
                   to_pixels(smallest.height) - decoration.height());
}

QMenu* MainWindow::create_report_menu(const QPoint& at) {
    QMenu* menu = text1_->begin_editing().createStandardContextMenu(at);
    menu->addSeparator();
    QAction* save = menu->addAction(QStringLiteral("Save report\u2026"));
    save->setObjectName(QStringLiteral("SaveReport"));
    connect(save, &QAction::triggered, this, [this] { ask_and_save_report(); });
    return menu;
}

void MainWindow::ask_and_save_report() {
    const QString proposed =
        QFile::decodeName(QByteArray::fromStdString(engine_->state.home_dir + "/report.txt"));
    const QString file_name =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save report"), proposed,
                                     QStringLiteral("Text files (*.txt);;All files (*)"));
    if (!file_name.isEmpty()) {
        save_report(file_name);
    }
}

bool MainWindow::save_report(const QString& file_name) {
    const std::string report = surface_->read_report();
    QSaveFile file(file_name);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(report.data(), static_cast<qint64>(report.size())) ==
                           static_cast<qint64>(report.size()) &&
                       file.commit();
    if (!saved) {
        surface_->error_box("The report could not be saved in " +
                                QFile::encodeName(file_name).toStdString() + " .",
                            file.errorString().toStdString());
    }
    return saved;
}

void MainWindow::reread_lists() {
    if (runner_->running()) {
        return;
    }
    read_lists_again(engine_->Dir1, engine_->File1);
    sync_lists(true);
}

std::string MainWindow::dropped_directory(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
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
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (dropped_directory(drag->mimeData()).empty()) {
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
        open_directory(path);
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::run_handler(void (Engine::*handler)()) {
    run_command([handler](Engine& engine) { (engine.*handler)(); });
}

void MainWindow::run_command(const std::function<void(Engine&)>& command) {
    if (!runner_->run(command)) {
        return;
    }
    sync_lists(true);
    // Neither is of use once the user can change the disk.
    kept_root_ = {};
    reader_->forget_reading();
}

void MainWindow::begin_command() {
    // What the lists showed before the command may be old: only what it shows is kept.
    kept_root_ = {.listing = nullptr, .last_noted = {}, .keeping = true};
    if (engine_->Dir1.is_read()) {
        kept_root_.last_noted = engine_->Dir1.shared_listing();
    }
    input_blocker_.emplace(*this, text1_);
    surface_->begin_command();
}

void MainWindow::end_command() {
    surface_->end_command();
    // Input that reached the window while the command ran is dropped here rather than acted
    // on after it.
    QCoreApplication::processEvents();
    input_blocker_.reset();
}

void MainWindow::open_directory_at_row(int row) {
    const std::string path = engine_->Dir1.list(dir_model_->list_index_of_row(row));
    if (!path.empty()) {
        open_directory(path);
    }
}

void MainWindow::open_directory(const std::string& path) {
    run_command([&path](Engine& engine) { engine.open_directory(path); });
}

void MainWindow::highlight_row(int row) {
    if (syncing_lists_ || runner_->running()) {
        return;
    }
    engine_->Dir1.set_list_index(dir_model_->list_index_of_row(row));
    list_watch_.shown(engine_->Dir1, engine_->File1);
    update_tooltips();
}

bool MainWindow::read_shown_directory(bool at_frame) {
    DirList& dirs = engine_->Dir1;
    FileList& files = engine_->File1;
    if (dirs.is_read() || files.is_read() || dirs.path() != files.path()) {
        return true;
    }
    ListingPtr listing = kept_root_.listing;
    if (listing == nullptr || listing->path != dirs.path()) {
        listing = at_frame && kept_root_.keeping ? reader_->poll(dirs.path())
                                                 : reader_->read_now(dirs.path());
        if (listing == nullptr) {
            return false;
        }
    }
    const int index = dirs.list_index();
    dirs.open(listing); // the same directory: no Change
    dirs.set_list_index(index);
    files.show(std::move(listing));
    note_shown_listing();
    return true;
}

void MainWindow::note_shown_listing() {
    const DirList& dirs = engine_->Dir1;
    if (!kept_root_.keeping || !dirs.is_read()) {
        return;
    }
    const ListingPtr& shown = dirs.shared_listing();
    const std::weak_ptr<const Listing>& last = kept_root_.last_noted;
    if (!last.owner_before(shown) && !shown.owner_before(last)) {
        return; // the same listing as at the last step
    }
    kept_root_.last_noted = shown;
    if (dirs.path() == engine_->state.scan_root) {
        kept_root_.listing = dirs.shared_listing();
    }
}

void MainWindow::sync_lists(bool force, bool at_frame) {
    // The views read a directory the engine shows unread (as a check does with each directory
    // it compares), at most once per frame, and once for both lists. Until it is read they
    // keep what they show.
    if (!read_shown_directory(at_frame)) {
        return;
    }
    const DirList& dirs = engine_->Dir1;
    const FileList& files = engine_->File1;
    ListMoves moves = list_watch_.moves(dirs, files);
    if (force) {
        moves = {.directory = true, .highlight = true, .files = true};
    }
    syncing_lists_ = true;
    if (moves.directory) {
        dir_model_->refresh();
    }
    if (moves.highlight) {
        const QModelIndex current =
            dir_model_->index(dir_model_->row_of_list_index(dirs.list_index()));
        dir1_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        dir1_->scrollTo(current);
    }
    if (moves.files) {
        file_model_->refresh();
    }
    list_watch_.shown(dirs, files);
    syncing_lists_ = false;
    if (!runner_->running()) {
        update_tooltips();
    }
}

view::WindowLayout MainWindow::current_layout() const {
    view::WindowLayout places;
    places.dir1 = to_twips(dir1_->geometry());
    places.file1 = to_twips(file1_->geometry());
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

void MainWindow::apply_layout() {
    if (isMinimized()) {
        return;
    }
    const QRect outer = frameGeometry();
    place_controls(view::layout(to_twips(outer.width()), to_twips(outer.height()), current_layout(),
                                snap_to_pixels));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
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
    if (event->type() == QEvent::WindowStateChange) {
        apply_layout();
    }
    // Back in the window, the user sees the disk as it is now, changed by other programs
    // meanwhile. A box closing in the middle of a command changes nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        reread_lists();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (runner_->running()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dir1_->viewport() && handle_dir1_drop(event)) {
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && watched == dir1_ && dir1_->currentIndex().isValid()) {
        open_directory_at_row(dir1_->currentIndex().row());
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
