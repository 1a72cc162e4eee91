// mirelo_host: a headless VST 3 host for tests and the demo. It must be a JUCE
// application (not a bare main) so JUCE installs its X error handlers; the work runs
// in initialise() rather than a posted callback, which would nest dispatch loops.
#include "tools/testhost/host_commands.h"

#include <iostream>

namespace MireloHost {

class HostApplication : public juce::JUCEApplication {
public:
    const juce::String getApplicationName() override { return "mirelo_host"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override {
        setApplicationReturnValue(run(getCommandLineParameterArray()));
        quit();
    }

    void shutdown() override {}
    void systemRequestedQuit() override { quit(); }

private:
    static int run(const juce::StringArray& args) {
        HostOptions options;
        juce::String error;
        if (!parseOptions(args, options, error)) {
            std::cerr << "mirelo_host: " << error << "\n\n" << usageText();
            return 2;
        }
        switch (options.command) {
        case Command::info:
            return runInfo(options);
        case Command::render:
            return runRender(options);
        case Command::editor:
            return runEditor(options);
        case Command::help:
            break;
        }
        std::cout << usageText();
        return 0;
    }
};

} // namespace MireloHost

START_JUCE_APPLICATION(MireloHost::HostApplication)
