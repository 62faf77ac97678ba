# The client's layers, top to bottom. A folder includes only its own files and those of
# folders on lower lines, never one beside it or above it; folders on one line are peers.
# Each folder is one static library that links the libraries of the line below it.
set(VASTEL_LAYERS
  "app"
  "workshop"
  "observer"
  "tools,dialogs"
  "net"
  "windowkit"
  "controls,common"
  "platform")

# Folders apart from the client: each includes only its own files and no layer includes it.
set(VASTEL_APART_FOLDERS netserver)

# vastel_layer_rank(folder out): the line of `folder` in VASTEL_LAYERS (0 at the top), or -1.
function(vastel_layer_rank folder out)
  set(rank 0)
  foreach(line IN LISTS VASTEL_LAYERS)
    string(REPLACE "," ";" peers "${line}")
    if(folder IN_LIST peers)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# vastel_layer_folders(out): every folder of the client's layers.
function(vastel_layer_folders out)
  string(REPLACE "," ";" folders "${VASTEL_LAYERS}")
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
