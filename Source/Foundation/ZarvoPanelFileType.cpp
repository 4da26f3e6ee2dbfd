/*
 * Maps the four panel file forms to their extensions, building the full list by asking for each
 * form in turn.
 */
#include "Foundation/ZarvoPanelFileType.h"

juce::String getPanelFileExtension (int fileType)
{
    switch (fileType)
    {
        case PanelFileXML:              return ".panel";
        case PanelFileXMLCompressed:    return ".panelz";
        case PanelFileBinary:           return ".bpanel";
        case PanelFileBinaryCompressed: return ".bpanelz";
        default:                        return {};
    }
}

juce::StringArray getPanelFileExtensions()
{
    juce::StringArray extensions;

    // Relies on the four values being consecutive; the export type lies beyond them and has no
    // extension.
    for (int type = PanelFileXML; type <= PanelFileBinaryCompressed; ++type)
        extensions.add (getPanelFileExtension (type));

    return extensions;
}
