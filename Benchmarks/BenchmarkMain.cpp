#include "Support/GuiDisplay.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/ScopedTemporaryFolder.h"

#include <benchmark/benchmark.h>

// HOME lies in a temporary folder, so settings files and panel resource folders never reach the
// real ones. The display is made ready for windows before the framework first connects to it.
int main (int argc, char** argv)
{
    const ZarvoTest::ScopedTemporaryFolder home;
    const ZarvoTest::ScopedEnvironmentVariable homeVariable { "HOME", home.getFolder().getFullPathName() };
    const ZarvoTest::ScopedEnvironmentVariable configVariable { "XDG_CONFIG_HOME", std::nullopt };

    ZarvoTest::ensureGuiDisplay();
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
