#!/bin/sh
# The include check of the layers, run first by the test command. Fails when a file under Source/ includes a header of a higher layer (or of a sibling layer that
# it may not use), naming the file and the line. Layers and what each may include:
#   Foundation                                   (the bottom)
#   Native, MIDI, Lua                            Foundation
#   Model                                        Foundation, Native, MIDI, Lua
#   Components                                   Model and below
#   Bindings, Editor, MethodEditor, Windows      each the layers before it in this list
#   Hosting                                      everything
# Includes without a folder (the generated ZarvoBinaryData.h) and system headers are free.
set -e
cd "$(dirname "$0")/.."

allowed ()
{
    case "$1" in
        Foundation)   echo "Foundation" ;;
        Native|MIDI|Lua) echo "Foundation $1" ;;
        Model)        echo "Foundation Native MIDI Lua Model" ;;
        Components)   echo "Foundation Native MIDI Lua Model Components" ;;
        Bindings)     echo "Foundation Native MIDI Lua Model Components Bindings" ;;
        Editor)       echo "Foundation Native MIDI Lua Model Components Bindings Editor" ;;
        MethodEditor) echo "Foundation Native MIDI Lua Model Components Bindings Editor MethodEditor" ;;
        Windows)      echo "Foundation Native MIDI Lua Model Components Bindings Editor MethodEditor Windows" ;;
        Hosting)      echo "Foundation Native MIDI Lua Model Components Bindings Editor MethodEditor Windows Hosting" ;;
        *)            echo "" ;;
    esac
}

failures=0
for file in $(find Source -name '*.h' -o -name '*.cpp' | sort); do
    layer=$(echo "$file" | cut -d/ -f2)
    permitted=$(allowed "$layer")
    if [ -z "$permitted" ]; then
        echo "$file: the folder $layer is not a known layer"
        failures=$((failures + 1))
        continue
    fi
    matches=$(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$file" || true)
    [ -n "$matches" ] || continue
    while IFS= read -r match; do
        line=${match%%:*}
        target=$(echo "$match" | sed 's/^[^"]*"\([^"/]*\)\/.*$/\1/')
        case " $permitted " in
            *" $target "*) ;;
            *) echo "$file:$line: includes a header of $target, which the $layer layer may not use"
               failures=$((failures + 1)) ;;
        esac
    done <<MATCHES
$matches
MATCHES
done

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) against the layering"
    exit 1
fi
echo "Includes follow the layering"
