/*
 * Keeps one record per picture number and lets a single worker thread encode and write the frames.
 * A number goes from Ask through TakeWaiting to either Give, which queues a job, or Fail, which
 * records a result; Result reads the record at any time. lock_ guards the records, the queue and
 * stop_, and the worker lets go of it while encoding and writing, so callers are not held up by
 * the disk.
 */
#include "state3d/render/picture_saver.h"

#include "engine/state_engine.h"
#include "state3d/safe_file.h"

#include <QBuffer>
#include <QImageWriter>

#include <pthread.h>

namespace state3d::render {

std::int32_t PictureSaver::Ask(const std::string& file) {
    const std::lock_guard<std::mutex> held(lock_);
    const std::int32_t number = next_++;
    // waiting keeps its default of true, so the next TakeWaiting hands this number out.
    pictures_[number] = {file, STATE_PICTURE_SAVING};
    return number;
}

bool PictureSaver::Waiting() const {
    const std::lock_guard<std::mutex> held(lock_);
    for (const auto& [number, picture] : pictures_)
        if (picture.waiting) return true;
    return false;
}

std::vector<std::int32_t> PictureSaver::TakeWaiting() {
    const std::lock_guard<std::mutex> held(lock_);
    std::vector<std::int32_t> taken;
    for (auto& [number, picture] : pictures_)
        if (picture.waiting) {
            picture.waiting = false;
            taken.push_back(number);
        }
    return taken;
}

void PictureSaver::Give(const std::vector<std::int32_t>& pictures, QImage frame) {
    if (pictures.empty()) return;
    const std::lock_guard<std::mutex> held(lock_);
    jobs_.push_back({pictures, std::move(frame)});
    if (!thread_.joinable()) {
        // After Finish the thread is joined but stop_ is still set; uncleared, it would make a new
        // thread quit as soon as the queue ran empty.
        stop_ = false;
        thread_ = std::thread(&PictureSaver::Run, this);
    }
    wake_.notify_all();
}

void PictureSaver::Fail(const std::vector<std::int32_t>& pictures, std::int32_t result) {
    const std::lock_guard<std::mutex> held(lock_);
    for (const std::int32_t number : pictures)
        if (auto found = pictures_.find(number); found != pictures_.end()) {
            found->second.waiting = false;
            found->second.result = result;
        }
}

std::int32_t PictureSaver::Result(std::int32_t picture, std::string& file) const {
    const std::lock_guard<std::mutex> held(lock_);
    const auto found = pictures_.find(picture);
    if (found == pictures_.end()) return STATE_PICTURE_UNKNOWN;
    if (found->second.result == STATE_PICTURE_SAVED) file = found->second.file;
    return found->second.result;
}

void PictureSaver::Finish() {
    {
        const std::lock_guard<std::mutex> held(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    // Joined without lock_, which the worker needs to finish its queued jobs; holding it here
    // would deadlock.
    if (thread_.joinable()) thread_.join();
}

QByteArray PictureSaver::Encode(const QImage& frame) {
    // The frame's alpha is its coverage, no part of the picture; OpenGL's
    // rows run from the bottom.
    const QImage picture = frame.convertToFormat(QImage::Format_RGB888).mirrored();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // zlib's fastest level: a frame of 1600 x 1200 in about a third of the
    // default's time, for a file a fifth larger.
    writer.setQuality(80);
    // An empty array stands for a failed encoding, which Save records as not written.
    return writer.write(picture) ? bytes : QByteArray();
}

void PictureSaver::Save(const Job& job) {
    // Encoded once, however many pictures share the frame.
    const QByteArray png = Encode(job.frame);
    for (const std::int32_t number : job.pictures) {
        std::string file;
        {
            const std::lock_guard<std::mutex> held(lock_);
            // Copied under the lock, so that the file can be written without it.
            file = pictures_[number].file;
        }
        std::string made;
        std::int32_t result = STATE_PICTURE_NOT_WRITTEN;
        if (!png.isEmpty()) {
            switch (files::WriteNewFile(file, std::string_view(png.constData(), size_t(png.size())), made)) {
                case files::NewFileFailure::None: result = STATE_PICTURE_SAVED; break;
                case files::NewFileFailure::NoFolder: result = STATE_PICTURE_NO_FOLDER; break;
                case files::NewFileFailure::NotWritable: result = STATE_PICTURE_NOT_WRITABLE; break;
                case files::NewFileFailure::NotWritten: result = STATE_PICTURE_NOT_WRITTEN; break;
            }
        }
        const std::lock_guard<std::mutex> held(lock_);
        Picture& p = pictures_[number];
        p.result = result;
        if (result == STATE_PICTURE_SAVED) p.file = made;
    }
}

void PictureSaver::Run() {
    pthread_setname_np(pthread_self(), "state3d-picture");
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
        // stop_ alone does not end the loop: with two jobs queued when it is set, both are saved
        // before the empty queue breaks out.
        wake_.wait(held, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopped, with nothing left to write
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Save takes lock_ itself, and a std::mutex must not be locked twice by one thread.
        held.unlock();
        Save(job);
        held.lock();
    }
}

}  // namespace state3d::render
