# Runs the layer check on small trees: a clean one must pass, and each forbidden include (or QML
# use of another feature's type) added to it must make the check fail and name the file.
#   cmake -DCHECKER=<check_layers.cmake> -DWORK=<scratch dir> -P check_layers_selftest.cmake

set(_clean
  "core/errors.h|#include <QString>"
  "core/platform/file_platform.h|#include <string>"
  "shared/enums/app_enums.h|#include <cstdint>"
  "features/library/domain/library_entry.h|#include \"core/errors.h\""
  "features/library/data/library_repository.h|#include \"features/library/domain/library_entry.h\""
  "features/library/application/library_state.h|#include \"features/library/data/library_repository.h\""
  "features/library/presentation/browse_model.h|#include \"features/library/application/library_state.h\"\n#include <qqmlintegration.h>"
  "features/cleaner/data/file_io.h|#include \"core/platform/file_platform.h\""
  "features/cleaner/application/metadata_cleaner_service.h|#include \"features/cleaner/data/file_io.h\"\n#include <QString>"
  "app/app_container.h|#include \"features/library/application/library_state.h\""
  "app/theme/app_theme.cpp|#include \"host/windows/win32_host_api.h\""
  "host/main.cpp|#include \"app/app_entry.h\""
  "app/AppBar.qml|Item {}"
  "core/components/AppCard.qml|Item {}"
  "features/library/presentation/BrowseView.qml|AppCard { AppBar {} }\n// FeesScreen { } in a comment"
  "features/library/presentation/library_actions.h|QML_ELEMENT\nclass LibraryActions : public QObject {"
  "features/fees/presentation/FeesScreen.qml|AppBar { title: App.strings.fees }")

# file | line added | what the message must say
set(_bad
  "features/library/domain/library_entry.h|#include \"features/library/data/library_repository.h\"|domain reaches up to data"
  "features/library/data/library_repository.h|#include \"features/library/application/library_state.h\"|data reaches up to application"
  "features/library/application/library_state.h|#include \"features/library/presentation/browse_model.h\"|application reaches up to presentation"
  "features/fees/presentation/tariff_book.cpp|#include \"features/accounting/domain/ledger_entry.h\"|another feature's file"
  "features/tasks/data/task_store.cpp|#include \"features/library/data/library_repository.h\"|another feature's file"
  "features/library/presentation/browse_model.h|#include \"app/router.h\"|into the app or the host"
  "core/errors.h|#include \"features/library/domain/library_entry.h\"|core reaches into a feature"
  "core/settings/settings_service.h|#include \"app/app_container.h\"|core reaches into a feature, the app"
  "shared/enums/app_enums.h|#include \"core/errors.h\"|shared reaches above itself"
  "features/cleaner/data/file_io.h|#include <QString>|Qt-free engine includes Qt"
  "features/cleaner/domain/clean_report.h|#include <QtCore/QList>|Qt-free engine includes Qt"
  "features/cleaner/data/file_io.h|#include \"core/errors.h\"|engine reaches outside the engine"
  "core/platform/file_platform.h|#include <QFile>|Qt-free engine includes Qt"
  "core/platform/file_platform.h|#include \"core/errors.h\"|platform layer reaches above itself"
  "features/library/application/library_state.h|#include <QQmlEngine>|tolvane_core includes QML or Quick"
  "core/settings/settings_service.h|#include <QQuickItem>|tolvane_core includes QML or Quick"
  "features/library/domain/table_document.cpp|#include <QFile>|domain code does file I/O"
  "features/library/domain/note_file.cpp|#include \"core/services/on_worker.h\"|domain code does file I/O"
  "app/app_entry.cpp|#include \"host/host_logic.h\"|app reaches into the host"
  "host/main.cpp|#include \"features/library/domain/library_entry.h\"|host reaches past the app's entry point"
  "features/fees/presentation/FeesScreen.qml|BrowseView { }|uses BrowseView"
  "features/settings/presentation/SettingsScreen.qml|LibraryActions { id: actions }|uses LibraryActions"
  "core/components/Picker.qml|Item { LibraryActions {} }|core's QML uses a feature's type")

function(_write_tree root)
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS _clean)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 text)
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE "${root}/${path}" "#pragma once\n${text}\n")
  endforeach()
endfunction()

function(_run root out_result out_output)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC=${root} -P "${CHECKER}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(_failures 0)
set(_root "${WORK}/layers_tree")

_write_tree("${_root}")
_run("${_root}" result output)
if(NOT result EQUAL 0)
  message("clean tree rejected:\n${output}")
  math(EXPR _failures "${_failures} + 1")
endif()

foreach(entry IN LISTS _bad)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  _write_tree("${_root}")
  file(APPEND "${_root}/${path}" "${line}\n")
  _run("${_root}" result output)
  string(FIND "${output}" "${path}: " named)
  string(FIND "${output}" "${expected}" said)
  if(result EQUAL 0 OR named LESS 0 OR said LESS 0)
    message("not caught: ${path}: ${line} (expected \"${expected}\")\n${output}")
    math(EXPR _failures "${_failures} + 1")
  endif()
endforeach()

file(REMOVE_RECURSE "${_root}")
list(LENGTH _bad _cases)
if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} of the layer check's cases went wrong")
endif()
message("layer check: the clean tree passes and all ${_cases} forbidden includes are caught")
