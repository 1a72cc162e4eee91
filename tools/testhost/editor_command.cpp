// The "editor" command: opens the plug-in's editor in a window of its own and answers the
// commands a test writes to stdin, one JSON line each on stdout, while the message loop runs.
#include "tools/testhost/host_commands.h"

#include "tools/testhost/parameter_log.h"
#include "tools/testhost/plugin_session.h"

#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace MireloHost {
namespace {

// Replies start with this, so a test can tell them from anything a plug-in prints.
constexpr const char* kReplyPrefix = "@@ ";

class EditorWindow : public juce::DocumentWindow {
public:
    EditorWindow() : DocumentWindow("Mirelo editor", juce::Colours::black, 0, true) {
        // Without a window manager a native title bar is none at all: window = editor.
        setUsingNativeTitleBar(true);
        setResizable(false, false);
    }
    void closeButtonPressed() override {}
};

// Reads whole lines from stdin without blocking the message loop.
class LineReader {
public:
    // False once stdin is closed and every line has been taken.
    bool next(juce::String& line) {
        for (;;) {
            const auto newline = buffer.indexOfChar('\n');
            if (newline >= 0) {
                line = buffer.substring(0, newline).trim();
                buffer = buffer.substring(newline + 1);
                return true;
            }
            if (closed) return false;
            pollfd p{STDIN_FILENO, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return false;
            char chunk[512];
            const auto n = read(STDIN_FILENO, chunk, sizeof(chunk));
            if (n <= 0) {
                closed = true;
                if (buffer.isNotEmpty()) buffer += "\n";
                continue;
            }
            buffer += juce::String::fromUTF8(chunk, static_cast<int>(n));
        }
    }
    bool atEnd() const { return closed && buffer.isEmpty(); }

private:
    juce::String buffer;
    bool closed = false;
};

void reply(juce::DynamicObject* obj) {
    juce::var keep(obj);
    std::cout << kReplyPrefix << juce::JSON::toString(keep, true) << std::endl;
}

juce::DynamicObject* ok(bool success = true) {
    auto* obj = new juce::DynamicObject();
    obj->setProperty("ok", success);
    return obj;
}

juce::DynamicObject* windowState(juce::AudioProcessorEditor* editor, EditorWindow& window) {
    auto* obj = ok();
    obj->setProperty("editor", editor != nullptr);
    if (editor != nullptr) {
        const auto at = editor->getScreenPosition();
        obj->setProperty("editorX", at.x);
        obj->setProperty("editorY", at.y);
        obj->setProperty("editorWidth", editor->getWidth());
        obj->setProperty("editorHeight", editor->getHeight());
    }
    obj->setProperty("windowWidth", window.getWidth());
    obj->setProperty("windowHeight", window.getHeight());
    if (auto* peer = window.getPeer())
        obj->setProperty("windowId", static_cast<juce::int64>(
                                         reinterpret_cast<uintptr_t>(peer->getNativeHandle())));
    return obj;
}

juce::var parameterValues(PluginSession& session) {
    juce::Array<juce::var> list;
    for (auto* p : session.plugin().getParameters()) {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
        if (hosted == nullptr) continue;
        auto* obj = new juce::DynamicObject();
        obj->setProperty("id", hosted->getParameterID().getLargeIntValue());
        obj->setProperty("value", p->getValue());
        obj->setProperty("text", p->getCurrentValueAsText());
        list.add(juce::var(obj));
    }
    return list;
}

} // namespace

int runEditor(const HostOptions& options) {
    PluginSession session;
    juce::String error;
    if (!session.load(options.pluginPath, options.sampleRate, options.blockSize, error)) {
        std::cerr << "mirelo_host: " << error << std::endl;
        return 1;
    }
    session.setLayout(options.inputChannels, options.outputChannels);
    // Settings the editor reads when it opens (zoom, language) are given with --set.
    for (const auto& action : options.actions)
        if (!session.applyAction(action, error)) {
            std::cerr << "mirelo_host: " << error << std::endl;
            return 1;
        }
    session.prepare(options.sampleRate, options.blockSize);

    ParameterLog log(session.plugin());
    EditorWindow window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // As a DAW does when the user closes the plug-in's window and opens it again.
    auto openEditor = [&] {
        editor.reset(session.plugin().createEditorIfNeeded());
        if (editor != nullptr)
            window.setContentNonOwned(editor.get(), true);
        else
            window.setSize(200, 100);
        window.setTopLeftPosition(0, 0);
        window.setVisible(true);
        PluginSession::pumpMessages(300);
    };
    auto closeEditor = [&] {
        window.clearContentComponent();
        editor.reset();
        window.setVisible(false);
        PluginSession::pumpMessages(50);
    };
    openEditor();
    auto* ready = windowState(editor.get(), window);
    ready->setProperty("ready", true);
    reply(ready);

    // The test drives the editor with the X server's input while this loop keeps the host's
    // run loop (and with it the editor) going.
    LineReader input;
    const double deadline =
        juce::Time::getMillisecondCounterHiRes() + options.signal.seconds * 1000.0;
    bool quit = false;
    while (!quit && !input.atEnd() && juce::Time::getMillisecondCounterHiRes() < deadline) {
        PluginSession::pumpMessages(10);
        juce::String line;
        while (!quit && input.next(line)) {
            const auto words = juce::StringArray::fromTokens(line, " ", "\"");
            const auto command = words[0];
            if (command.isEmpty()) continue;
            if (command == "state") {
                reply(windowState(editor.get(), window));
            } else if (command == "params") {
                auto* obj = ok();
                obj->setProperty("parameters", parameterValues(session));
                reply(obj);
            } else if (command == "changes") {
                auto* obj = ok();
                obj->setProperty("changes", log.json());
                reply(obj);
            } else if (command == "set" && words.size() == 3) {
                auto* param =
                    session.findParameter(static_cast<uint32_t>(words[1].getLargeIntValue()));
                if (param != nullptr) param->setValueNotifyingHost(words[2].getFloatValue());
                reply(ok(param != nullptr));
            } else if (command == "pump" && words.size() == 2) {
                PluginSession::pumpMessages(juce::jlimit(0, 60000, words[1].getIntValue()));
                reply(ok());
            } else if (command == "screenshot" && words.size() == 2) {
                // Painted already; the X server keeps the picture while the loop waits.
                const auto shot = "import -window root " + words[1].quoted() + " 2>/dev/null";
                reply(ok(std::system(shot.toRawUTF8()) == 0));
            } else if (command == "close") {
                closeEditor();
                reply(ok());
            } else if (command == "open") {
                closeEditor();
                openEditor();
                reply(windowState(editor.get(), window));
            } else if (command == "quit") {
                quit = true;
                reply(ok());
            } else {
                auto* obj = ok(false);
                obj->setProperty("error", "unknown command: " + line);
                reply(obj);
            }
        }
    }
    // A host closes the editor before it lets the plug-in go.
    closeEditor();
    return 0;
}

} // namespace MireloHost
