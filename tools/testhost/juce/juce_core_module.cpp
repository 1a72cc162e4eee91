// Compiles one JUCE module with the test host's configuration.
#include "tools/testhost/juce/juce_host_config.h"

#include <juce_core/juce_core.cpp>
