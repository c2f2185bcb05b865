// A fresh start asks what draws OpenGL here in a short-lived process of its
// own: the game's executable again, with a hidden option. Loading a GL
// driver to ask leaves it resident in the process that asked (with Mesa's
// software rasteriser some 60 MB and a thread per core), so the game asks
// elsewhere and loads OpenGL itself only where a graphics card draws. The
// child starts as the game starts and answers while the game gets ready.
#pragma once

#include <sys/types.h>

#include <string>

#include "engine/platform/sdl/SdlRenderer.h"

namespace opengl_check {

// The hidden option the child runs with.
inline constexpr const char* kChildOption = "--check-opengl";

// What the game makes of the child's answer.
enum class Verdict {
    Hardware,  // a graphics card draws: the game opens OpenGL itself
    Software,  // a software rasteriser: SDL's software renderer, remembered
    None,      // no OpenGL renderer starts: SDL's software renderer
    Crashed,   // the driver brought the child down: as None, remembered as Software
    Unknown,   // no answer (no child, no line, a hang): the game asks in its own process
};

// The child's one line for each finding ("opengl hardware\n" ...).
std::string AnswerLine(engine::sdl::OpenGlKind kind);

// How the child ended: `output` is all it wrote, `exitStatus` its exit code
// when it exited, `signal` the signal that ended it otherwise; `timedOut`
// when it gave no answer in time (and was stopped).
struct ChildEnd {
    std::string output;
    bool exited = false;
    int exitStatus = 0;
    int signal = 0;
    bool timedOut = false;
};
Verdict Read(const ChildEnd& end);

// The child's side: starts video, asks on a hidden window, writes the line.
int RunChild();

// The game's side of one check.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Runs `executable` (a fixed path, no shell) with the hidden option.
    // False when it cannot be started (or one was started already).
    bool Start(const char* executable);
    bool Running() const { return pid_ > 0 && !stopped_; }
    // Waits up to `timeoutMs` for the answer and the child's end; a child
    // still running then is stopped. Unknown when none was started.
    Verdict Finish(int timeoutMs);
    // The answer is not needed: the child is killed at once (and collected
    // when this ends).
    void Stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;  // the read end of the child's standard output
    bool stopped_ = false;
};

}  // namespace opengl_check
