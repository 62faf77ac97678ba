# The layer check that runs before the build: it passes a tree whose includes all run down the
# layers, and refuses each way of reaching beside or above, naming the file and the line.
#
#   cmake -DCHECKER=<cmake/CheckLayers.cmake> -DWORK=<scratch folder> -P tst_layers.cmake
cmake_minimum_required(VERSION 3.25)

# A small client whose every include is allowed: each layer reaches the ones below it, peers
# stay apart, units include their neighbours by a relative name, and the tests and the server
# keep to what they may.
set(clean_tree
  "app/main.cpp" "#include \"app/zel.h\"\n#include \"workshop/workshop.h\"\n#include <QApplication>\n"
  "app/zel.h" "#pragma once\n#include \"tools/calc.h\"\n#include \"dialogs/about.h\"\n"
  "workshop/workshop.h" "#pragma once\n#include \"observer/graphview.h\"\n#include \"dialogs/editor.h\"\n"
  "observer/graphview.h" "#pragma once\n#include \"tools/calc.h\"\n#include \"net/netio.h\"\n"
  "tools/calc.h" "#pragma once\n#include \"windowkit/commandrunner.h\"\n"
  "tools/calc.cpp" "#include \"calc.h\"\n#include \"common/RegionalFormat.h\"\n"
  "dialogs/about.h" "#pragma once\n#include \"windowkit/session.h\"\n"
  "dialogs/editor.h" "#pragma once\n#include \"dialogs/about.h\"\n"
  "net/netio.h" "#pragma once\n#include \"windowkit/session.h\"\n#include \"platform/connection/TcpClient.h\"\n"
  "windowkit/session.h" "#pragma once\n#include \"controls/SizeGripPanel.h\"\n#include \"common/LoadFailed.h\"\n"
  "controls/SizeGripPanel.h" "#pragma once\n#include \"platform/Glyphs.h\"\n"
  "common/LoadFailed.h" "#pragma once\n#include <platform/MessageBox.h>\n"
  "platform/help/Help.cpp" "#include \"../system/ProgramFolder.h\"\n#include \"platform/help/Help.h\"\n#include <QHelpEngine>\n"
  "platform/system/ProgramFolder.h" "#pragma once\n#include <QString>\n"
  "netserver/Server.cpp" "#include \"netserver/Database.h\"\n#include <sqlite3.h>\n"
  "tests/tst_app.cpp" "#include \"app/zel.h\"\n#include \"netserver/Server.h\"\n"
  "bench/bench_app.cpp" "#include \"app/zel.h\"\n")

set(failures "")

# layer_case(name file text [expected ...]): the clean tree with `file` added (or replaced) by
# `text`. With no expected texts the check must pass; else it must fail and its report hold each
# expected text.
function(layer_case name file text)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  set(files ${clean_tree})
  while(files)
    list(POP_FRONT files path content)
    file(WRITE "${tree}/${path}" "${content}")
  endwhile()
  if(file)
    file(WRITE "${tree}/${file}" "${text}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECKER}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(problem "")
  if(NOT ARGN AND NOT status EQUAL 0)
    set(problem "refused a tree it should pass")
  elseif(ARGN AND status EQUAL 0)
    set(problem "passed a tree it should refuse")
  endif()
  foreach(expected IN LISTS ARGN)
    string(FIND "${output}" "${expected}" at)
    if(at LESS 0)
      string(APPEND problem " its report lacks '${expected}'")
    endif()
  endforeach()
  if(problem)
    set(failures "${failures}${name}: ${problem}\n--- report:\n${output}\n" PARENT_SCOPE)
  endif()
endfunction()

layer_case(clean "" "")
layer_case(platform_reaches_common "platform/help/Help.cpp"
  "// The help.\n#include \"platform/help/Help.h\"\n#include \"common/RegionalFormat.h\"\n"
  "platform/help/Help.cpp:3: #include \"common/RegionalFormat.h\": common/ is a layer above platform/")
layer_case(wire_reaches_main_window "net/netio.cpp"
  "#include \"net/netio.h\"\n\n#include \"app/zel.h\"\n"
  "net/netio.cpp:3: #include \"app/zel.h\": app/ is a layer above net/")
layer_case(tool_reaches_dialog "tools/calc.cpp"
  "#include \"calc.h\"\n#include \"dialogs/about.h\"\n"
  "tools/calc.cpp:2: #include \"dialogs/about.h\": dialogs/ sits beside tools/ on the same layer")
layer_case(control_reaches_common "controls/SizeGripPanel.h"
  "#pragma once\n#include \"common/LoadFailed.h\"\n"
  "controls/SizeGripPanel.h:2: #include \"common/LoadFailed.h\": common/ sits beside controls/")
layer_case(relative_path_up "windowkit/windowparts.h"
  "#pragma once\n#include \"../observer/results.h\"\n"
  "windowkit/windowparts.h:2: #include \"../observer/results.h\": observer/ is a layer above windowkit/")
layer_case(angle_brackets_and_spaces "observer/graphview.cpp"
  "#include \"graphview.h\"\n  #  include <workshop/workshop.h>\n"
  "observer/graphview.cpp:2: #  include <workshop/workshop.h>: workshop/ is a layer above observer/")
layer_case(client_reaches_server "common/Filters.cpp"
  "#include \"netserver/Database.h\"\n"
  "common/Filters.cpp:1: #include \"netserver/Database.h\": common/ may not include from netserver/")
layer_case(server_reaches_client "netserver/Server.cpp"
  "#include \"netserver/Database.h\"\n#include \"platform/Errors.h\"\n"
  "netserver/Server.cpp:2: #include \"platform/Errors.h\": netserver/ may not include from platform/")
layer_case(layer_reaches_tests "net/logon.cpp"
  "#include \"tests/support/ScriptedServer.h\"\n"
  "net/logon.cpp:1: #include \"tests/support/ScriptedServer.h\": net/ may not include from tests/")
# Lines that mean something to a CMake list (brackets, semicolons, a continued line) before the
# include leave its line number true, and every finding of a file is reported.
layer_case(every_finding_on_its_line "workshop/workshop.cpp"
  "int wells[200];\n#define PLATE(x) \\\n  wells[x]; // ]\n#include \"workshop/workshop.h\"\n#include \"app/zel.h\"\n\n#include \"app/splash.h\"\n"
  "workshop/workshop.cpp:5: #include \"app/zel.h\""
  "workshop/workshop.cpp:7: #include \"app/splash.h\"")

if(failures)
  message(FATAL_ERROR "The layer check went wrong:\n${failures}")
endif()
message(STATUS "The layer check passed the clean tree and refused every upward include")
