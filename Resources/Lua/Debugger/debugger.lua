-- Command-line debugger of panel scripts.
debugger = debugger or {}
debugger._VERSION = "0.1"
debugger._DESCRIPTION = "command-line debugger for panel scripts"
