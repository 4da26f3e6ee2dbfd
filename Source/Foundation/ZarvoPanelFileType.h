#pragma once

#include <juce_core/juce_core.h>

/** The save types of a panel; the value is also the first argument of `luaPanelSaved`. */
enum ZarvoPanelFileType
{
    PanelFileXML = 0,
    PanelFileXMLCompressed = 1,
    PanelFileBinary = 2,
    PanelFileBinaryCompressed = 3,
    PanelFileExport = 4
};

/** The extension of a form with its dot: ".panel", ".panelz", ".bpanel" or ".bpanelz"; empty for any other value. */
juce::String getPanelFileExtension (int fileType);

/** The four panel file extensions, in the order of their forms. */
juce::StringArray getPanelFileExtensions();
