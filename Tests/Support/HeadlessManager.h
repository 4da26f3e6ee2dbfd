#pragma once

#include "Components/Base/ZarvoComponentUserInterface.h"
#include "Foundation/ZarvoIDs.h"
#include "Hosting/ZarvoProgramLuaRegistrars.h"
#include "Model/ZarvoManager.h"
#include "Model/ZarvoPanel.h"
#include "MIDI/ZarvoLoopbackMidiPortProvider.h"
#include "Support/LogCapture.h"
#include "Support/PanelTrees.h"

#include <memory>

namespace ZarvoTest
{
/** A started manager with loopback MIDI ports, a recording processor and a captured log, as the
    processor makes it: defaults written, then the tree built. */
class HeadlessManager final
{
public:
    explicit HeadlessManager (int instanceMode = InstanceMulti)
    {
        manager = std::make_unique<ZarvoManager> (processor, capture.getLog(), ports);
        manager->setLuaRegistrars (ZarvoProgramLuaRegistrars::make());
        manager->setUserInterface (std::make_unique<ZarvoComponentUserInterface>());
        manager->setInstanceMode (instanceMode);
        manager->setDefaults();
        manager->buildManagerTree();
    }

    ~HeadlessManager()
    {
        manager.reset();
    }

    ZarvoManager& operator*()   { return *manager; }
    ZarvoManager* operator->()  { return manager.get(); }

    LogCapture capture;
    std::shared_ptr<ZarvoLoopbackMidiPortProvider> ports = std::make_shared<ZarvoLoopbackMidiPortProvider>();
    RecordingProcessor processor;
    std::unique_ptr<ZarvoManager> manager;
};

} // namespace ZarvoTest
