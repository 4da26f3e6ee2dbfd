/*
 * Keeps a panel's tree of Lua method groups and methods, fills it from saved data and the embedded
 * templates, and supplies the steps by which the panel calls into Lua. The tree is the source: the
 * method list mirrors it with one live object for each luaMethod descendant. Restoring comes
 * before addUtilityMethods, which puts back the shipped utilities that restoring leaves out. For a
 * call, ScopedEntry takes the Lua lock, startCall vets the method and protectedCall runs it; a
 * failure makes the method invalid and queues its messages for the message thread. The queue and
 * the object slots have locks of their own.
 */
#include "Lua/Methods/ZarvoLuaMethodManager.h"
#include "Lua/ZarvoLuaDebugger.h"
#include "Lua/ZarvoLuaManager.h"
#include "Foundation/ZarvoIDs.h"
#include "Foundation/ZarvoLog.h"
#include "Foundation/ZarvoUtilities.h"
#include "Foundation/ZarvoXmlText.h"
#include "ZarvoBinaryData.h"

#include <algorithm>
#include <thread>

namespace
{
// Element and attribute names of the embedded template document.
const juce::Identifier templatesTag ("methods");
const juce::Identifier utilityMethodsTag ("utilityMethods");
const juce::Identifier utilityTag ("utility");
const juce::Identifier alwaysUpdateAttribute ("alwaysUpdate");

// The group is recognised by this name, in saved panels too. With another name, saved utility
// copies would be restored as the panel's own methods and a second group would be added beside
// them.
const juce::String builtInGroupName ("Built-In");
const juce::String errorMarker ("Error message: ");
const juce::Colour editorErrorColour { 0xffff0000 };

// Searches depth first and returns the first match in document order, or an invalid tree. The
// comparison is on text, so uuidText must have the form that juce::Uuid::toString() gives, which
// is also what addGroup stores.
juce::ValueTree findGroupByUuid (const juce::ValueTree& parent, const juce::String& uuidText)
{
    for (const auto& child : parent)
    {
        // Methods carry a uuid property as well, so the type is tested before the uuid.
        if (! child.hasType (Ids::luaMethodGroup))
            continue;

        if (child[Ids::uuid].toString() == uuidText)
            return child;

        if (auto found = findGroupByUuid (child, uuidText); found.isValid())
            return found;
    }

    return {};
}

// The comma-separated names of a template element, unquoted.
juce::StringArray getTemplateNames (const juce::XmlElement& element)
{
    juce::StringArray names;
    // Quoted tokens keep their quotes here, hence the second pass below: the attribute value a,'b'
    // first gives a and 'b', then a and b.
    names.addTokens (element.getStringAttribute (Ids::name), ",", "\"'");

    for (auto& name : names)
        name = name.unquoted();

    return names;
}

// The text of the uuid, or of a new one when it is null.
juce::String uuidTextOrNew (const juce::Uuid& uuid)
{
    // juce::Uuid() draws a new random id, unlike juce::Uuid::null().
    return (uuid.isNull() ? juce::Uuid() : uuid).toString();
}

// Visits the methods at any depth below the tree, or the tree itself when it is a method. The
// function must not add or remove children, because the loops are still walking them; removeGroup
// therefore only collects uuids here.
template <typename Function>
void forEachMethodTree (const juce::ValueTree& tree, Function&& function)
{
    if (tree.hasType (Ids::luaMethod))
    {
        function (tree);
        return;
    }

    for (const auto& child : tree)
        forEachMethodTree (child, function);
}

// The saved group whose copies of the shipped utilities give way to the program's own when the
// panel opens: the first group named "Built-In" directly under the root, as addUtilityMethods finds it.
juce::ValueTree findSavedBuiltInGroup (const juce::ValueTree& savedMethods)
{
    for (const auto& child : savedMethods)
        if (child.hasType (Ids::luaMethodGroup) && child[Ids::name].toString() == builtInGroupName)
            return child;

    return {};
}
} // namespace

// The utilities pointer is null when the templates have no such element; the methods that read it
// test for that. Both it and the templates point into the shared parsed copy, which outlives the
// managers.
ZarvoLuaMethodManager::ZarvoLuaMethodManager (ZarvoLuaManager& ownerManager)
    : managerTree (Ids::luaManagerMethods),
      owner (ownerManager),
      templates (getTemplates()),
      utilities (templates.getChildByName (utilityMethodsTag))
{
}

ZarvoLuaMethodManager::~ZarvoLuaMethodManager()
{
    // The queued functions capture this manager, so none may run once its members start to go.
    cancelPendingUpdate();
    // The methods release their compiled functions under this manager's lock, so they go while the
    // manager is still whole.
    methods.freeObjects();
    // Objects that outlive the panel find their slot's manager null afterwards and no longer call
    // back into this one.
    emptyObjectSlots();
}

const juce::XmlElement& ZarvoLuaMethodManager::getTemplates()
{
    // The embedded templates never change: every manager reads the one parsed copy.
    static const auto parsed = []
    {
        // A document that fails to parse or has another root tag becomes an empty element, so
        // callers see no templates and no utilities instead of a null pointer.
        auto read = juce::parseXMLIfTagMatches (getEmbeddedText ("ZarvoLuaMethodTemplates_xml"), templatesTag);
        return read != nullptr ? std::move (read) : std::make_unique<juce::XmlElement> (templatesTag);
    }();

    return *parsed;
}

juce::String ZarvoLuaMethodManager::getEmbeddedText (const juce::String& resourceName)
{
    // An unknown or empty resource gives an empty string, which getTemplateForProperty takes as
    // the sign to use the element's inline text.
    int numBytes = 0;
    const auto* data = ZarvoBinaryData::getNamedResource (resourceName.toRawUTF8(), numBytes);

    if (data == nullptr || numBytes <= 0)
        return {};

    return juce::String::fromUTF8 (data, numBytes);
}

//==============================================================================
ZarvoLuaMethodManager::MethodList::MethodList (ZarvoLuaMethodManager& ownerManager, const juce::ValueTree& methodsTree)
    : ZarvoValueTreeObjectList (methodsTree, Depth::descendants),
      manager (ownerManager)
{
    // Called here and not by the base constructor, where the overrides of isSuitableType and
    // createNewObject could not be reached yet.
    rebuildObjects();
}

ZarvoLuaMethodManager::MethodList::~MethodList()
{
    // The counterpart of the constructor: the objects go while this class and its manager
    // reference still exist.
    freeObjects();
}

bool ZarvoLuaMethodManager::MethodList::isSuitableType (const juce::ValueTree& tree) const
{
    return tree.hasType (Ids::luaMethod);
}

std::unique_ptr<ZarvoLuaMethod> ZarvoLuaMethodManager::MethodList::createNewObject (const juce::ValueTree& tree)
{
    // The method compiles in its constructor, so a luaMethod tree has to be complete before it
    // joins the manager's tree.
    return std::make_unique<ZarvoLuaMethod> (manager, tree);
}

//==============================================================================
void ZarvoLuaMethodManager::restoreMethods (const juce::ValueTree& savedMethods)
{
    // Two passes: the first builds every group, the second finds each group by uuid and fills it.
    // As a result a parent's groups stand before its methods, whatever their saved order was.
    restoreGroups (savedMethods, juce::Uuid::null());
    // The empty target tree stands for the root, see getTargetGroup.
    restoreContents (savedMethods, {}, findSavedBuiltInGroup (savedMethods));
}

bool ZarvoLuaMethodManager::holdsPanelOwnMethods (const juce::ValueTree& savedMethods)
{
    // Works from the saved tree and the shared templates alone, so nothing is restored or compiled
    // to get the answer.
    return holdsPanelOwnMethods (savedMethods, findSavedBuiltInGroup (savedMethods), getTemplates().getChildByName (utilityMethodsTag));
}

bool ZarvoLuaMethodManager::holdsPanelOwnMethods (const juce::ValueTree& savedParent, const juce::ValueTree& savedBuiltIn,
                                                  const juce::XmlElement* utilityList)
{
    for (const auto& child : savedParent)
    {
        // The same condition as in restoreContents, and the two must stay in step: the answer is
        // true when restoring would add at least one method. A utility's copy outside the saved
        // built-in group counts as the panel's own.
        if (child.hasType (Ids::luaMethod) && ! (savedParent == savedBuiltIn && isShippedUtility (utilityList, child)))
            return true;

        if (child.hasType (Ids::luaMethodGroup) && holdsPanelOwnMethods (child, savedBuiltIn, utilityList))
            return true;
    }

    return false;
}

bool ZarvoLuaMethodManager::isShippedUtility (const juce::XmlElement* utilityList, const juce::ValueTree& savedMethod)
{
    // A missing uuid property reads as empty text and gives the null uuid, which the next test
    // turns away.
    const juce::Uuid uuid (savedMethod[Ids::uuid].toString());

    // A method whose code lives in a file is the panel's own, even under a utility's uuid.
    if (utilityList == nullptr || uuid.isNull() || (int) savedMethod[Ids::luaMethodSource] == 1)
        return false;

    // The first utility with the same uuid decides. One marked alwaysUpdate gives way whatever its
    // saved code is; any other gives way only while its code is unchanged, so a utility edited in
    // the panel is kept. Both sides are trimmed because the utilities' code is stored trimmed.
    for (auto* utility : utilityList->getChildWithTagNameIterator (utilityTag.toString()))
        if (juce::Uuid (utility->getStringAttribute (Ids::uuid)) == uuid)
            return utility->getBoolAttribute (alwaysUpdateAttribute)
                || savedMethod[Ids::luaMethodCode].toString().trim() == getUtilityCode (*utility).trim();

    return false;
}

// Adds a parent before its children, since addGroup looks the parent up by uuid and adds nothing
// when it isn't there.
void ZarvoLuaMethodManager::restoreGroups (const juce::ValueTree& savedParent, const juce::Uuid& parentUuid)
{
    for (const auto& child : savedParent)
    {
        if (! child.hasType (Ids::luaMethodGroup))
            continue;

        const juce::Uuid uuid (child[Ids::uuid].toString());
        addGroup (child[Ids::name].toString(), parentUuid, uuid);
        restoreGroups (child, uuid);
    }
}

void ZarvoLuaMethodManager::restoreContents (const juce::ValueTree& savedParent, const juce::ValueTree& targetGroup,
                                             const juce::ValueTree& savedBuiltIn)
{
    for (const auto& child : savedParent)
    {
        // A saved copy of a shipped utility is left out, so its code never compiles:
        // addUtilityMethods puts the program's own in its place.
        if (child.hasType (Ids::luaMethod))
        {
            if (! (savedParent == savedBuiltIn && isShippedUtility (utilities, child)))
                restoreMethod (child, targetGroup);
        }
        else if (child.hasType (Ids::luaMethodGroup))
        {
            // Looks up the group that the first pass made. Should none be found, the invalid tree
            // sends the methods to the root.
            restoreContents (child, getGroupByUuid (juce::Uuid (child[Ids::uuid].toString())), savedBuiltIn);
        }
    }
}

void ZarvoLuaMethodManager::restoreMethod (const juce::ValueTree& savedMethod, const juce::ValueTree& targetGroup)
{
    const juce::Uuid uuid (savedMethod[Ids::uuid].toString());

    // A tree without the property reads as 0 and so counts as inline.
    if ((int) savedMethod[Ids::luaMethodSource] != 1)
    {
        // Nothing is replaced while restoring. Empty saved code gets the default code in
        // addMethod.
        addMethod (targetGroup, savedMethod[Ids::luaMethodName].toString(), savedMethod[Ids::luaMethodCode].toString(),
                   savedMethod[Ids::luaMethodLinkedProperty].toString(), uuid, false);
        return;
    }

    // The stored path is worked out anew from the file the panel resolves, so it is relative
    // whenever that file lies in the current Lua folder.
    auto methodTree = makeFileMethodTree (owner.getOwner().getLuaMethodSourceFile (savedMethod), uuid);

    // makeFileMethodTree names the method after its file; a saved name takes precedence. These
    // properties are set before the tree is appended, because the method is created from it at
    // that moment.
    if (savedMethod.hasProperty (Ids::luaMethodName))
        methodTree.setProperty (Ids::luaMethodName, savedMethod[Ids::luaMethodName], nullptr);

    if (savedMethod.hasProperty (Ids::luaMethodLinkedProperty))
        methodTree.setProperty (Ids::luaMethodLinkedProperty, savedMethod[Ids::luaMethodLinkedProperty], nullptr);

    appendMethodTree (targetGroup, methodTree);
}

void ZarvoLuaMethodManager::addUtilityMethods()
{
    if (utilities == nullptr)
        return;

    // The saved panel may have brought the group along, and it is then used again.
    if (! getGroupByName (builtInGroupName).isValid())
        addGroup (builtInGroupName);

    const auto group = getGroupByName (builtInGroupName);
    // Index i means the same utility here and in the getUtility methods: both count the child
    // elements of the same list.
    const auto& compiledUtilities = getCompiledUtilities();

    for (int i = 0; i < getNumUtilityMethods(); ++i)
    {
        const juce::Uuid uuid (getUtilityMethodUuid (i));
        const auto alwaysUpdate = getUtilityMethodAlwaysUpdate (i);

        // This is a copy that restoring kept because its code differs from the shipped one, or one
        // added by an earlier run. Either way it stays, and no second method with the same uuid
        // appears.
        if (! alwaysUpdate && group.getChildWithProperty (Ids::uuid, uuid.toString()).isValid())
            continue;

        const auto& utility = compiledUtilities[(size_t) i];
        // Passing alwaysUpdate as replaceExisting removes a present copy first, so that running
        // this again replaces it and doesn't double it.
        addMethod (group, utility.name, utility.code, {}, uuid, alwaysUpdate);
    }
}

const std::vector<ZarvoLuaMethodManager::CompiledUtility>& ZarvoLuaMethodManager::getCompiledUtilities()
{
    // Every panel adds the same utilities: their text is read and compiled once, and each panel
    // loads the compiled chunks instead of parsing the same text again. The panels' methods hold
    // this one copy of the code, which findCompiledUtility then knows again at once.
    static const auto compiled = []
    {
        std::vector<CompiledUtility> list;
        const auto* utilityList = getTemplates().getChildByName (utilityMethodsTag);

        for (int i = 0; utilityList != nullptr && i < utilityList->getNumChildElements(); ++i)
        {
            const auto name = getUtilityMethodName (i);
            // Trimmed once here, and this same text goes into the methods' trees, so
            // findCompiledUtility can compare it directly.
            const auto code = getUtilityMethodCode (i).trim();
            list.push_back ({ name, code, ZarvoLuaManager::compileChunk (code, name) });
        }

        return list;
    }();

    return compiled;
}

// Name and code must both match, so a renamed or edited utility gets null, as does one whose chunk
// is empty. The pointer leads into the static list and stays valid while the program runs.
const std::string* ZarvoLuaMethodManager::findCompiledUtility (const juce::String& name, const juce::String& code)
{
    for (const auto& utility : getCompiledUtilities())
        if (utility.name == name && utility.code == code && ! utility.chunk.empty())
            return &utility.chunk;

    return nullptr;
}

//==============================================================================
void ZarvoLuaMethodManager::addGroup (const juce::String& name, const juce::Uuid& parentUuid, const juce::Uuid& uuid)
{
    juce::ValueTree group (Ids::luaMethodGroup);
    // The properties are complete before the group is attached, so listeners of the manager's tree
    // never see a group without its uuid.
    group.setProperty (Ids::name, name, nullptr);
    group.setProperty (Ids::uuid, uuidTextOrNew (uuid), nullptr);

    if (parentUuid.isNull())
    {
        managerTree.appendChild (group, nullptr);
    }
    else
    {
        auto parent = getGroupByUuid (parentUuid);

        // With an unknown parent the new group is dropped and the panel isn't notified.
        if (! parent.isValid())
            return;

        parent.appendChild (group, nullptr);
    }

    owner.getOwner().luaManagerChanged();
}

void ZarvoLuaMethodManager::addMethod (const juce::ValueTree& group, const juce::String& name, const juce::String& code,
                                       const juce::String& linkedProperty, const juce::Uuid& uuid, bool replaceExisting)
{
    auto target = getTargetGroup (group);

    if (replaceExisting)
    {
        // Looks only at the target's direct children; a method with this uuid in another group
        // stays.
        const auto existing = target.getChildWithProperty (Ids::uuid, uuid.toString());

        if (existing.isValid())
            target.removeChild (existing, nullptr);
    }

    juce::ValueTree methodTree (Ids::luaMethod);
    methodTree.setProperty (Ids::luaMethodName, name, nullptr);
    // Empty code stands for a new method: it gets the template of its linked property, or an empty
    // function when it has none.
    methodTree.setProperty (Ids::luaMethodCode, code.isNotEmpty() ? code : getDefaultMethodCode (name, linkedProperty), nullptr);
    methodTree.setProperty (Ids::luaMethodLinkedProperty, linkedProperty, nullptr);
    methodTree.setProperty (Ids::luaMethodSource, 0, nullptr);
    methodTree.setProperty (Ids::uuid, uuidTextOrNew (uuid), nullptr);

    // Attached last, as the method is created and compiled from the finished tree.
    target.appendChild (methodTree, nullptr);
    owner.getOwner().luaManagerChanged();
}

void ZarvoLuaMethodManager::addMethodFromFile (const juce::ValueTree& group, const juce::File& file, const juce::Uuid& uuid)
{
    appendMethodTree (group, makeFileMethodTree (file, uuid));
}

juce::String ZarvoLuaMethodManager::getSourcePathInLuaFolder (const juce::File& file, const juce::File& luaFolder)
{
    // Forward slashes keep the saved path the same on all platforms: on Windows, sub\knob.lua in
    // the Lua folder is stored as sub/knob.lua.
    return file.getRelativePathFrom (luaFolder).replaceCharacter (juce::File::getSeparatorChar(), '/');
}

juce::ValueTree ZarvoLuaMethodManager::makeFileMethodTree (const juce::File& file, const juce::Uuid& uuid) const
{
    const auto luaDirectory = owner.getOwner().getLuaDirectory();
    // Files at any depth below the folder count. Others, and all files while the folder doesn't
    // exist, keep their full path.
    const auto inLuaDirectory = luaDirectory.isDirectory() && file.isAChildOf (luaDirectory);

    juce::ValueTree methodTree (Ids::luaMethod);
    methodTree.setProperty (Ids::luaMethodName, file.getFileNameWithoutExtension(), nullptr);
    methodTree.setProperty (Ids::luaMethodSourcePath,
                            inLuaDirectory ? getSourcePathInLuaFolder (file, luaDirectory) : file.getFullPathName(), nullptr);
    methodTree.setProperty (Ids::luaMethodSource, 1, nullptr);
    methodTree.setProperty (Ids::uuid, uuidTextOrNew (uuid), nullptr);
    return methodTree;
}

juce::ValueTree ZarvoLuaMethodManager::getTargetGroup (const juce::ValueTree& group) const
{
    // An invalid tree, a detached group or one from another manager's tree leads to the root, so a
    // method is never appended where the method list can't see it.
    return group.isAChildOf (managerTree) ? group : managerTree;
}

void ZarvoLuaMethodManager::appendMethodTree (const juce::ValueTree& group, const juce::ValueTree& methodTree)
{
    getTargetGroup (group).appendChild (methodTree, nullptr);
    owner.getOwner().luaManagerChanged();
}

void ZarvoLuaMethodManager::removeMethod (const juce::Uuid& uuid)
{
    auto* method = getMethodByUuid (uuid);

    if (method == nullptr)
        return;

    // Has to come before the tree is removed, since the method object goes with its tree.
    method->remove();

    // A copy, not a reference: getMethodTree() refers to a member of the method, which is
    // destroyed during the removal. The copy shares the same node and keeps it alive.
    auto tree = method->getMethodTree();
    tree.getParent().removeChild (tree, nullptr);
    owner.getOwner().luaManagerChanged();
}

void ZarvoLuaMethodManager::removeGroup (const juce::ValueTree& group)
{
    // The uuids are gathered first, because removing methods during the walk would change the
    // children being iterated. Going through removeMethod detaches each method properly before its
    // tree leaves.
    juce::Array<juce::Uuid> inside;
    forEachMethodTree (group, [&inside] (const juce::ValueTree& methodTree)
    {
        inside.add (juce::Uuid (methodTree[Ids::uuid].toString()));
    });

    for (const auto& uuid : inside)
        removeMethod (uuid);

    // The copy refers to the same node; it is needed because the parameter is const.
    auto tree = group;
    tree.getParent().removeChild (tree, nullptr);
    owner.getOwner().luaManagerChanged();
}

void ZarvoLuaMethodManager::deleteMethod (const juce::Uuid& uuid)
{
    removeMethod (uuid);
}

//==============================================================================
ZarvoLuaMethod* ZarvoLuaMethodManager::getMethodByName (const juce::String& name) const
{
    // The comparison is case-sensitive. Nothing here keeps names unique, so among equal names the
    // first in list order is found.
    for (auto* method : methods)
        if (method->getName() == name)
            return method;

    return nullptr;
}

ZarvoLuaMethod* ZarvoLuaMethodManager::getMethodByUuid (const juce::Uuid& uuid) const
{
    for (auto* method : methods)
        if (method->getUuid() == uuid)
            return method;

    return nullptr;
}

juce::StringArray ZarvoLuaMethodManager::getMethodNames() const
{
    juce::StringArray names;

    for (auto* method : methods)
        names.add (method->getName());

    return names;
}

juce::ValueTree ZarvoLuaMethodManager::getGroupByName (const juce::String& name) const
{
    // Searches only the groups directly under the root, while getGroupByUuid searches at any
    // depth.
    for (const auto& child : managerTree)
        if (child.hasType (Ids::luaMethodGroup) && child[Ids::name].toString() == name)
            return child;

    return {};
}

juce::ValueTree ZarvoLuaMethodManager::getGroupByUuid (const juce::Uuid& uuid) const
{
    return findGroupByUuid (managerTree, uuid.toString());
}

//==============================================================================
juce::StringArray ZarvoLuaMethodManager::getTemplateList() const
{
    // The fixed first entry shifts the templates by one: the first template is at index 1.
    juce::StringArray list ("-- None");

    for (auto* element : templates.getChildWithTagNameIterator (Ids::luaMethod.toString()))
        list.add (getTemplateNames (*element)[0]);

    return list;
}

juce::String ZarvoLuaMethodManager::getTemplateForProperty (const juce::String& methodName, const juce::String& propertyName) const
{
    for (auto* element : templates.getChildWithTagNameIterator (Ids::luaMethod.toString()))
    {
        // The first template that names the property is used, even if a later one names it too.
        if (! getTemplateNames (*element).contains (propertyName))
            continue;

        auto text = getEmbeddedText (element->getStringAttribute (Ids::resource));

        if (text.isEmpty())
        {
            // Trimming each line takes away the indentation of the XML document, and with it that
            // of the Lua code.
            for (const auto& line : juce::StringArray::fromLines (element->getAllSubText()))
                text << line.trim() << "\n";
        }

        // Plain text replacement at every occurrence: for the method onTurn, "function
        // __method_name(value)" becomes "function onTurn(value)".
        return text.replace ("__method_name", methodName).trim();
    }

    ZarvoLog::logToGlobal ("ZarvoLuaMethodManager::getTemplateForProperty failed to find template for this method "
                               + methodName.quoted() + " propertyName " + propertyName.quoted(),
                           LogError);
    return {};
}

juce::String ZarvoLuaMethodManager::getDefaultMethodCode (const juce::String& methodName, const juce::String& linkedProperty) const
{
    // The stub defines a function with the method's own name.
    if (isNoneOrEmpty (linkedProperty))
        return "function " + methodName + "()\n\t-- Your method code here\nend";

    return getTemplateForProperty (methodName, linkedProperty);
}

bool ZarvoLuaMethodManager::isValidMethodName (const juce::String& name)
{
    // Follows the form of Lua identifiers in ASCII: knob_2 passes, 2knob and my-knob do not.
    if (juce::CharacterFunctions::isDigit (name[0]))
        return false;

    return name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

//==============================================================================
const juce::XmlElement* ZarvoLuaMethodManager::getUtility (int index)
{
    // Gives null for a negative index, one past the end, or an element with another tag. The
    // getters below turn that null into their own fallback values.
    const auto* utilityList = getTemplates().getChildByName (utilityMethodsTag);

    if (utilityList == nullptr || index < 0)
        return nullptr;

    auto* element = utilityList->getChildElement (index);
    return element != nullptr && element->hasTagName (utilityTag.toString()) ? element : nullptr;
}

int ZarvoLuaMethodManager::getNumUtilityMethods() const
{
    return utilities != nullptr ? utilities->getNumChildElements() : 0;
}

juce::String ZarvoLuaMethodManager::getUtilityMethodCode (int index)
{
    auto* utility = getUtility (index);

    // The fallback is a Lua comment, so it does nothing when compiled.
    if (utility == nullptr)
        return "-- No code for utility index " + juce::String (index);

    return getUtilityCode (*utility);
}

juce::String ZarvoLuaMethodManager::getUtilityCode (const juce::XmlElement& utility)
{
    // The attribute's presence alone decides. Unlike in getTemplateForProperty, a resource that
    // yields no text doesn't lead back to the inline text.
    if (utility.hasAttribute (Ids::resource))
        return getEmbeddedText (utility.getStringAttribute (Ids::resource));

    return utility.getAllSubText();
}

juce::String ZarvoLuaMethodManager::getUtilityMethodName (int index)
{
    auto* utility = getUtility (index);
    return utility != nullptr ? utility->getStringAttribute (Ids::name, "UNKNOWN") : juce::String ("UNKNOWN");
}

juce::String ZarvoLuaMethodManager::getUtilityMethodDescription (int index) const
{
    auto* utility = getUtility (index);
    return utility != nullptr ? utility->getStringAttribute (Ids::description) : juce::String();
}

juce::String ZarvoLuaMethodManager::getUtilityMethodUuid (int index) const
{
    auto* utility = getUtility (index);
    return utility != nullptr ? utility->getStringAttribute (Ids::uuid) : juce::String();
}

bool ZarvoLuaMethodManager::getUtilityMethodAlwaysUpdate (int index) const
{
    auto* utility = getUtility (index);
    return utility != nullptr && utility->getBoolAttribute (alwaysUpdateAttribute);
}

//==============================================================================
juce::Result ZarvoLuaMethodManager::checkMethodFileUse (const juce::ValueTree& methodTree) const
{
    if (owner.getOwner().canUseMethodFiles())
        return juce::Result::ok();

    return juce::Result::fail ("The panel was opened without Lua, its method files are not read or written: "
                               + methodTree[Ids::luaMethodSourcePath].toString());
}

juce::Result ZarvoLuaMethodManager::readMethodFile (const juce::ValueTree& methodTree, juce::String& code, juce::String& repairNote) const
{
    // Cleared first, so no early return leaves the caller with an earlier file's text or note.
    code = {};
    repairNote = {};

    if (const auto allowed = checkMethodFileUse (methodTree); allowed.failed())
        return allowed;

    const auto file = owner.getOwner().getLuaMethodSourceFile (methodTree);
    juce::MemoryBlock bytes;

    // A missing or unreadable file is not a failure: the result is ok with empty code. Only a
    // panel that may not use method files gets a failed result.
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return juce::Result::ok();

    // The framework's text reader reads past the end of bytes that stop inside a UTF-8 sequence.
    std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // A byte order mark would otherwise become part of the Lua code. The view only borrows the
    // bytes, so the memory block has to live until the conversion is done.
    if (text.substr (0, 3) == "\xef\xbb\xbf")
        text.remove_prefix (3);

    bool repaired = false;
    code = ZarvoXmlText::fromUTF8 (text, repaired);

    // The repaired code is still returned; the note lets the caller tell the user that it differs
    // from the file.
    if (repaired)
        repairNote = "The method file " + file.getFullPathName() + " is not UTF-8 text: its invalid bytes were read as U+FFFD";

    return juce::Result::ok();
}

bool ZarvoLuaMethodManager::isLuaDisabled() const
{
    return owner.isLuaDisabled();
}

juce::String ZarvoLuaMethodManager::getLastError() const
{
    // A Lua call on another thread may be writing the text, so the copy is made under the lock.
    const ZarvoRecursiveLock::ScopedLockType scopedLock (lock);
    return lastError;
}

lua_State* ZarvoLuaMethodManager::getState() const
{
    return owner.getLuaState();
}

ZarvoLuaMethodManager::CallStart ZarvoLuaMethodManager::startCall (ZarvoLuaMethod& method, bool skipsWithoutFunction)
{
    if (debug.load())
        ZarvoLog::logToGlobal ("ZarvoLuaMethodManager::call " + method.getName(), LogInfo);

    // The checks go from the general to the particular, and the first that applies gives the
    // answer. Later ones may therefore rely on a Lua state being there.
    if (isLuaDisabled() || getState() == nullptr)
        return CallStart::luaDisabled;

    if (! method.isValid())
        return CallStart::notValid;

    // is_valid() comes first, because an object without a Lua state can't be asked for its type.
    // Asking uses the Lua stack, so the caller holds the manager's lock.
    if (skipsWithoutFunction && (! method.getObject().is_valid() || luabind::type (method.getObject()) == LUA_TNIL))
        return CallStart::noFunction;

    return CallStart::ready;
}

// On success exactly one value, the handler, is left on the stack; on failure nothing is pushed.
bool ZarvoLuaMethodManager::pushErrorHandler (lua_State* state)
{
    if (errorHandlerReference == LUA_NOREF)
    {
        const auto handler = luabind::get_pcall_callback();

        if (handler == nullptr)
            return false;

        lua_pushcfunction (state, handler);
        // luaL_ref pops the function, so the fetch below is needed on the first call as well as on
        // later ones.
        errorHandlerReference = luaL_ref (state, LUA_REGISTRYINDEX);
    }

    lua_rawgeti (state, LUA_REGISTRYINDEX, errorHandlerReference);
    return true;
}

// Leaves the cache table for this pair of types on top of the stack, making it on first use. The
// registry reference keeps the table itself alive between calls.
void ZarvoLuaMethodManager::pushObjectCache (lua_State* state, const std::type_info& staticType, const std::type_info& dynamicType)
{
    for (const auto& cache : objectCaches)
    {
        // Compared by value, as one type can have several type_info objects when modules are
        // involved. Keeping their addresses is sound because they last as long as the program.
        if (*cache.staticType == staticType && *cache.dynamicType == dynamicType)
        {
            lua_rawgeti (state, LUA_REGISTRYINDEX, cache.tableReference);
            return;
        }
    }

    lua_newtable (state);
    lua_newtable (state);
    // The mode "v" makes the values weak: an object found only in this cache can still be
    // collected. The string goes into the second table, which then becomes the metatable of the
    // first.
    lua_pushliteral (state, "v");
    lua_setfield (state, -2, "__mode");
    lua_setmetatable (state, -2);
    // luaL_ref pops one value, so a duplicate is stored and the original remains for the caller.
    lua_pushvalue (state, -1);
    objectCaches.push_back ({ &staticType, &dynamicType, luaL_ref (state, LUA_REGISTRYINDEX) });
}

bool ZarvoLuaMethodManager::protectedCall (lua_State* state, ZarvoLuaMethod& method, int numArguments, int numResults,
                                           int errorHandlerIndex, ErrorReport report)
{
    // On failure Lua replaces the function and its arguments with one error value. It is still on
    // the stack when this returns, so the caller restores the stack height. An errorHandlerIndex
    // of 0 means no handler.
    if (lua_pcall (state, numArguments, numResults, errorHandlerIndex) == 0)
        return true;

    // lua_isstring also accepts numbers; an error value of another type, such as a table, is
    // reported with empty text.
    reportError (method, lua_isstring (state, -1) ? juce::String::fromUTF8 (lua_tostring (state, -1)) : juce::String(), report);
    return false;
}

void ZarvoLuaMethodManager::reportError (ZarvoLuaMethod& method, const juce::String& errorText, ErrorReport report)
{
    const auto name = method.getName();

    // From here on startCall answers notValid until a compile succeeds, so a method that fails on
    // every call is reported once and not over and over.
    method.setValid (false);
    lastError = errorText;

    if (report == ErrorReport::withAlert)
    {
        alertCallbackError (name, errorText, "Method disabled");
        ZarvoLog::logToGlobal ("Callback error: [" + name + "] " + errorText + " " + lastError + ".\nMethod disabled", LogLuaError);
    }
    else
    {
        // Only the part behind the last marker is logged: "outer Error message: x is nil" becomes
        // "x is nil". Without a marker the index is -1 and the whole text is used. The editor
        // below still gets the full text.
        const auto markerStart = lastError.lastIndexOf (errorMarker);
        const auto tail = markerStart >= 0 ? lastError.substring (markerStart + errorMarker.length()) : lastError;
        ZarvoLog::logToGlobal ("Callback error: [" + name + "]\n" + tail + ".\nMethod disabled", LogLuaError);
    }

    // The text is captured as a copy, since lastError may have changed by the time the message
    // thread runs this. The editor is tested then too, as it may have been closed or opened
    // meanwhile.
    post ([this, text = lastError]
    {
        if (methodEditor != nullptr)
            methodEditor->insertOutput (text, editorErrorColour);
    });
}

// The counterpart of reportError for a callback known only by its name: there is no method whose
// validity could change, and the alert is always shown.
void ZarvoLuaMethodManager::reportListenerError (const juce::String& listenerName, const juce::String& errorText)
{
    lastError = errorText;
    alertCallbackError (listenerName, errorText, "Listener disabled");
    ZarvoLog::logToGlobal ("Callback error: [" + listenerName + "] " + errorText + ".\nListener disabled", LogLuaError);

    post ([this, text = lastError]
    {
        if (methodEditor != nullptr)
            methodEditor->insertOutput (text, editorErrorColour);
    });
}

void ZarvoLuaMethodManager::alertCallbackError (const juce::String& name, const juce::String& errorText, const juce::String& consequence)
{
    // Errors can arise on any thread that calls Lua, while a window needs the message thread. The
    // texts are put together now, so the posted function depends on no method.
    post ([this, title = "Callback error: " + name, message = errorText + "\n\n" + consequence]
    {
        if (alertFunction)
            alertFunction (title, message);
        else
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
    });
}

// Takes the value on top of the stack and leaves it there. The caller must hold the Lua lock too,
// since the slot lock guards only the slots and not the Lua state.
void ZarvoLuaMethodManager::fillObjectSlot (lua_State* state, ZarvoLuaObjectSlot& slot)
{
    const juce::ScopedLock scopedLock (objectSlotLock);
    ZarvoLuaMethodManager* none = nullptr;

    // A slot that another panel's manager filled stays with it.
    if (! slot.manager.compare_exchange_strong (none, this))
        return;

    // The duplicate is what luaL_ref pops. The reference keeps the Lua object alive until it is
    // released.
    lua_pushvalue (state, -1);
    slot.reference = luaL_ref (state, LUA_REGISTRYINDEX);
    objectSlots.push_back (&slot);
}

// Doesn't touch the Lua state, so it needs no Lua lock: the reference is only queued here, and a
// later ScopedEntry releases it.
void ZarvoLuaMethodManager::forgetObjectSlot (ZarvoLuaObjectSlot& slot)
{
    const juce::ScopedLock scopedLock (objectSlotLock);

    // Tested under the lock, because emptyObjectSlots may have let the slot go just before.
    if (slot.manager.load() != this)
        return;

    // A slot whose manager is this one is always in the list, as both are changed together under
    // this lock; the search therefore finds it.
    objectSlots.erase (std::find (objectSlots.begin(), objectSlots.end(), &slot));
    forgottenReferences.push_back (slot.reference);
    slot.manager = nullptr;
    hasForgottenObjects = true;
}

// Needs the Lua lock, which is taken before the slot lock, as in emptyObjectSlots. The opposite
// order could deadlock.
void ZarvoLuaMethodManager::releaseForgottenObjects()
{
    auto* state = getState();
    const juce::ScopedLock scopedLock (objectSlotLock);

    for (const auto reference : forgottenReferences)
        luaL_unref (state, LUA_REGISTRYINDEX, reference);

    forgottenReferences.clear();
    // Reset under the slot lock, so a slot forgotten on another thread just after this raises the
    // flag again and isn't missed.
    hasForgottenObjects = false;
}

void ZarvoLuaMethodManager::emptyObjectSlots()
{
    const ZarvoRecursiveLock::ScopedLockType luaLock (lock);

    {
        const juce::ScopedLock scopedLock (objectSlotLock);

        for (auto* slot : objectSlots)
        {
            forgottenReferences.push_back (slot->reference);
            // A later forgetObjectSlot for this slot then returns at once, and the reference isn't
            // queued twice.
            slot->manager = nullptr;
        }

        objectSlots.clear();
    }

    releaseForgottenObjects();
}

void ZarvoLuaMethodManager::writeValidPropertyLater (const juce::ValueTree& methodTree)
{
    // Captures the tree and not the method, which may be destroyed before this runs. If no method
    // with that very tree is left, nothing is written.
    post ([this, methodTree]
    {
        for (auto* method : methods)
            if (method->getMethodTree() == methodTree)
                method->writeValidProperty();
    });
}

// Can be used from any thread. Several posts may be covered by a single update, so
// handleAsyncUpdate empties the whole queue.
void ZarvoLuaMethodManager::post (std::function<void()> function)
{
    {
        const juce::ScopedLock scopedLock (queueLock);
        pending.push_back (std::move (function));
    }

    triggerAsyncUpdate();
}

void ZarvoLuaMethodManager::handleAsyncUpdate()
{
    std::vector<std::function<void()>> functions;

    {
        const juce::ScopedLock scopedLock (queueLock);
        // The functions are taken out under the lock but run without it, in the order they were
        // posted. They may post again themselves; such functions wait for the next update.
        functions.swap (pending);
    }

    for (auto& function : functions)
        function();
}

//==============================================================================
ZarvoLuaMethodManager::ScopedEntry::ScopedEntry (ZarvoLuaMethodManager& methodManager, const char* entryName)
    : manager (methodManager),
      entered (enter (entryName))
{
    // The Lua objects of objects that went are let go by the next entry.
    if (entered && manager.hasForgottenObjects.load (std::memory_order_acquire))
        manager.releaseForgottenObjects();
}

// Returns true with the lock held. It gives false only on the message thread, when the debugger is
// waiting on another thread; the caller then has to leave Lua alone.
bool ZarvoLuaMethodManager::ScopedEntry::enter (const char* entryName)
{
    // A free lock, or one this thread holds already, is taken at once on any thread.
    if (manager.lock.tryEnter())
        return true;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
    {
        // Any other thread can simply block, as nobody depends on it to handle the user's input.
        manager.lock.enter();
        return true;
    }

    // The thread that holds the lock may start to wait for the user at any moment, and then
    // needs the message thread: so the message thread never blocks on the lock. It keeps trying
    // instead (a thread that takes the lock again and again leaves it only for moments).
    for (;;)
    {
        // Checked again in every round, because the debugger may pause the other thread after this
        // loop has started.
        if (auto* debugger = manager.owner.getLuaDebugger(); debugger != nullptr && debugger->isWaitingOffMessageThread())
        {
            ZarvoLog::logToGlobal (juce::String ("The panel's Lua is paused by the debugger on another thread: ")
                                       + entryName + " was skipped",
                                   LogWarn);
            return false;
        }

        std::this_thread::yield();

        if (manager.lock.tryEnter())
            return true;
    }
}

ZarvoLuaMethodManager::ScopedEntry::~ScopedEntry()
{
    // A skipped entry never got the lock, so it must not give it back.
    if (entered)
        manager.lock.exit();
}
