/*
 * Records every parameter callback the plug-in sends as a timestamped entry and turns the list
 * into JSON on request. The constructor registers this object as the plug-in's listener and the
 * destructor removes it, so a log must not outlive its plug-in. All three callbacks go through
 * add, which resolves the VST 3 id and appends under the same lock that json takes while reading.
 */
#include "tools/testhost/parameter_log.h"

namespace MireloHost {

ParameterLog::ParameterLog(juce::AudioPluginInstance& p)
    : plugin(p), start(juce::Time::getMillisecondCounterHiRes()) {
    plugin.addListener(this);
}

ParameterLog::~ParameterLog() {
    plugin.removeListener(this);
}

void ParameterLog::add(const char* kind, int index, double value) {
    int64_t id = -1;
    const auto& params = plugin.getParameters();
    // An index outside the parameter list, or a parameter that is not a hosted one, leaves the id
    // at -1 in the entry.
    if (index >= 0 && index < params.size())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(params[index]))
            id = hosted->getParameterID().getLargeIntValue();
    // Only the append is locked; the id lookup runs before it.
    const juce::ScopedLock hold(lock);
    entries.push_back({juce::Time::getMillisecondCounterHiRes() - start, kind, id, value});
}

void ParameterLog::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) {
    add("value", index, value);
}

void ParameterLog::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) {
    add("begin", index, 0.0);
}

void ParameterLog::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) {
    add("end", index, 0.0);
}

juce::var ParameterLog::json() const {
    juce::Array<juce::var> list;
    // Held for the whole copy so that an add from another thread cannot grow the vector while it
    // is being walked.
    const juce::ScopedLock hold(lock);
    for (const auto& e : entries) {
        auto* obj = new juce::DynamicObject();
        obj->setProperty("t", e.milliseconds);
        obj->setProperty("kind", e.kind);
        obj->setProperty("id", static_cast<juce::int64>(e.id));
        obj->setProperty("value", e.value);
        list.add(juce::var(obj));
    }
    return list;
}

} // namespace MireloHost
