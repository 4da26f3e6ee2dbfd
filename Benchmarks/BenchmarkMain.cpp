#include "Support/ScopedEnvironmentVariable.h"
#include "Support/ScopedTemporaryFolder.h"

#include <benchmark/benchmark.h>

// HOME lies in a temporary folder, so settings files and panel resource folders never reach the
// real ones.
int main (int argc, char** argv)
{
    const ZarvoTest::ScopedTemporaryFolder home;
    const ZarvoTest::ScopedEnvironmentVariable homeVariable { "HOME", home.getFolder().getFullPathName() };
    const ZarvoTest::ScopedEnvironmentVariable configVariable { "XDG_CONFIG_HOME", std::nullopt };

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
