// The pictures of the view the program asks for: each waits for a frame,
// which a thread of the saver's own then encodes as PNG and writes (see
// files::WriteNewFile), so that neither the GUI thread nor the thread that
// shows the frames ever waits for a file. The thread starts with the first
// picture; until then the saver costs nothing. Needs no OpenGL.
#pragma once

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace state3d::render {

class PictureSaver {
public:
    PictureSaver() = default;
    PictureSaver(const PictureSaver&) = delete;
    PictureSaver& operator=(const PictureSaver&) = delete;
    ~PictureSaver() { Finish(); }

    // A picture to be saved under `file` once its frame comes: its number (> 0).
    std::int32_t Ask(const std::string& file);
    // True while pictures wait for a frame.
    bool Waiting() const;
    // The pictures waiting for a frame, no longer waiting.
    std::vector<std::int32_t> TakeWaiting();
    // Their frame: RGBA rows from the bottom, as OpenGL reads them.
    void Give(const std::vector<std::int32_t>& pictures, QImage frame);
    // They get no frame: `result` (a STATE_picture_result) says why.
    void Fail(const std::vector<std::int32_t>& pictures, std::int32_t result);
    // A STATE_picture_result; once saved, the file's name in `file`.
    std::int32_t Result(std::int32_t picture, std::string& file) const;
    // Writes what it was given and ends its thread.
    void Finish();

    // What the thread does with one frame, for tests: the PNG's bytes.
    static QByteArray Encode(const QImage& frame);

private:
    struct Picture {
        std::string file;  // asked for; once saved, the name it got
        std::int32_t result;
        bool waiting = true;  // for its frame
    };
    struct Job {
        std::vector<std::int32_t> pictures;
        QImage frame;
    };
    void Run();
    void Save(const Job& job);

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::map<std::int32_t, Picture> pictures_;
    std::deque<Job> jobs_;
    std::int32_t next_ = 1;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace state3d::render
