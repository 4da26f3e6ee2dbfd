#include "Bindings/LLookAndFeel.h"
#include "Bindings/LookAndFeelBase.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Foundation/ZarvoLuaConverters.h"

#include <luabind/adopt_policy.hpp>

namespace
{
template <typename Base, typename Result = Base>
Result* make()
{
    return new LookAndFeelBase::FactoryMade<Base>();
}

juce::Button* makeImageButton()
{
    return new LookAndFeelBase::FactoryMade<juce::ImageButton> (juce::String());
}

juce::Label* makeLabel()
{
    return new LookAndFeelBase::FactoryMade<juce::Label> (juce::String(), juce::String());
}

void refuseEffect (const char* name)
{
    ZarvoBindingLimits::refuse (std::string (name) + ": image effects have no Lua class, so no script can hold one");
}
} // namespace

void LLookAndFeel::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::Drawable;

    module (state)
    [
        def ("createDrawableText", &make<juce::DrawableText, Drawable>, adopt (result)),
        def ("createDrawableRectangle", &make<juce::DrawableRectangle, Drawable>, adopt (result)),
        def ("createDrawablePath", &make<juce::DrawablePath, Drawable>, adopt (result)),
        def ("createDrawableImage", &make<juce::DrawableImage, Drawable>, adopt (result)),
        def ("createDrawableComposite", &make<juce::DrawableComposite>, adopt (result)),
        def ("createGlowEffect", +[] { refuseEffect ("createGlowEffect"); }),
        def ("createDropShadowEffect", +[] { refuseEffect ("createDropShadowEffect"); }),
        def ("createToggleButton", &make<juce::ToggleButton>, adopt (result)),
        def ("createImageButton", &makeImageButton, adopt (result)),
        def ("createTextButton", &make<juce::TextButton>, adopt (result)),
        def ("createLabel", &makeLabel, adopt (result)),

        class_<LookAndFeelBase> ("LookAndFeel")
            .def (constructor<>())
            .def ("setMethod", &LookAndFeelBase::setMethod)
            .def ("setImplementation", &LookAndFeelBase::setImplementation)
    ];
}
