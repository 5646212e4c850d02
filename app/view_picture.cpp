// The 3D view's aids; see view_picture.h.
#include "app/view_picture.h"

#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"

namespace {

constexpr int kPollMs = 20;     // how often the engine is asked about the pictures under way
constexpr int kNoteMs = 3000;   // how long the note stays
constexpr int kNoteMargin = 8;  // pixels from the window's edges
constexpr int kLongestPath = 4096;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The time goes down to whole seconds and runs from year to second, so names sort by age: 9 March
// 2031 at 14:05:07 gives 2031-03-09-140507 as the argument of the name pattern.
QString PictureFile(const QString& folder, const QDateTime& when) {
    return QDir(folder).filePath(Text(texts::kPictureName).arg(when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
}

QString ShortPath(const QString& path) {
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QLatin1String("/")) return path;
    // The slash in the prefix test keeps a neighbour folder from matching: with home /home/u,
    // /home/u/Pictures becomes ~/Pictures, while /home/u2/Pictures stays whole.
    if (path == home || path.startsWith(home + QLatin1Char('/'))) return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// Only the saved case reads the file; the failures nest a reason, mostly naming the folder, inside
// the common "not saved" text. A code without a case of its own ends as the no-frame note.
QString PictureNote(std::int32_t result, const QString& file, const QString& folder) {
    const QString where = ShortPath(folder);
    switch (result) {
        case STATE_PICTURE_SAVED: return Text(texts::kPictureSaved).arg(ShortPath(file));
        case STATE_PICTURE_NO_FOLDER:
            return Text(texts::kPictureNotSaved).arg(Text(texts::kPictureNoFolder).arg(where));
        case STATE_PICTURE_NOT_WRITABLE:
            return Text(texts::kPictureNotSaved).arg(Text(texts::kPictureNotWritable).arg(where));
        case STATE_PICTURE_NOT_WRITTEN:
            return Text(texts::kPictureNotSaved).arg(Text(texts::kPictureNotWritten).arg(where));
        default: return Text(texts::kPictureNotSaved).arg(Text(texts::kPictureNoFrame));
    }
}

void TKretsoraForm::ToggleOrbits() {
    orbitsShown_ = !orbitsShown_;
    STATE_engine_show_orbits(orbitsShown_ ? 1 : 0);
}

void TKretsoraForm::ToggleLabels() {
    labelsShown_ = !labelsShown_;
    STATE_engine_show_labels(labelsShown_ ? 1 : 0);
}

// Only asks for the picture; the outcome comes later through PollPictures, so the GUI thread does
// not wait here.
void TKretsoraForm::SaveViewPicture() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) return ShowViewNote(Text(texts::kPictureNotSaved).arg(Text(texts::kPictureNoPlace)));
    const QByteArray file = PictureFile(folder, QDateTime::currentDateTime()).toUtf8();
    const std::int32_t picture = STATE_engine_save_picture(file.constData());
    // Without a positive handle there is nothing to poll, so the note is shown at once and the
    // list stays as it was.
    if (picture <= 0) return ShowViewNote(PictureNote(STATE_PICTURE_NO_FRAME, {}, folder));
    pictures_.emplace_back(picture, folder);
    if (!picturePoll_) {
        picturePoll_ = new QTimer(this);
        picturePoll_->setInterval(kPollMs);
        connect(picturePoll_, &QTimer::timeout, this, [this] { PollPictures(); });
    }
    // Needed on each save, since PollPictures stops the timer when the list runs empty.
    picturePoll_->start();
}

void TKretsoraForm::PollPictures() {
    // The loop header does not step: a picture still saving is stepped over, and erase hands back
    // the one after a finished picture.
    for (auto picture = pictures_.begin(); picture != pictures_.end();) {
        char file[kLongestPath] = {};
        const std::int32_t result = STATE_engine_get_picture_result(picture->first, file, sizeof file);
        if (result == STATE_PICTURE_SAVING) {
            ++picture;
            continue;
        }
        // Pictures that finish in the same pass share the one label, so the last note stands.
        ShowViewNote(PictureNote(result, QString::fromUtf8(file), picture->second));
        picture = pictures_.erase(picture);
    }
    if (pictures_.empty()) picturePoll_->stop();
}

void TKretsoraForm::ShowViewNote(const QString& text) {
    if (!viewNote_) {
        viewNote_ = MakeViewNote();
        viewNoteTimer_ = new QTimer(this);
        viewNoteTimer_->setSingleShot(true);
        connect(viewNoteTimer_, &QTimer::timeout, viewNote_, &QWidget::hide);
    }
    viewNote_->setText(text);
    // The size must be settled before the move, which counts up from the bottom edge: a note 30
    // high in a window 1000 high lands at y = 962.
    viewNote_->adjustSize();
    viewNote_->move(kNoteMargin, height() - viewNote_->height() - kNoteMargin);
    viewNote_->show();
    viewNote_->raise();
    // Starting again while the timer runs gives a newer note its full three seconds.
    viewNoteTimer_->start(kNoteMs);
}
