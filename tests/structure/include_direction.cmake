# Keeps the tree's dependencies running one way: each folder below may include, besides the
# headers of its own folder, only from the folders listed with it. The processor (plugin/) is on
# top and may include anything; tools, tests and benchmarks are not checked.
#   cmake -DSOURCE_DIR=<repository> -P include_direction.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# folder | the folders it may include from
set(rules
    "model|"
    "dsp/core|"
    "dsp/fft|dsp/core"
    "dsp/conditioning|dsp/core dsp/fft"
    "dsp/engine|dsp/core dsp/fft dsp/conditioning"
    "dsp/harmony|dsp/core dsp/fft dsp/conditioning dsp/engine"
    "dsp/frame|dsp/core dsp/fft dsp/conditioning dsp/engine dsp/harmony model"
    "sdk|"
    "sdk/editor|sdk ui/toolkit"
    "ui/toolkit|"
    "ui/toolkit/x11|ui/toolkit"
    "ui/editor|model sdk sdk/editor ui/toolkit"
    "ui|model sdk sdk/editor ui/editor ui/toolkit")
# Include paths that name a folder of this repository (the SDK's own headers do not).
set(project_roots bench dsp model plugin resources sdk tests tools ui)

set(failures "")
set(checked 0)
foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(LENGTH parts count)
    set(allowed "${folder}")
    if(count GREATER 1)
        list(GET parts 1 more)
        string(REPLACE " " ";" more "${more}")
        list(APPEND allowed ${more})
    endif()
    # Only the folder's own files: a sub-folder with a rule of its own is checked by that rule.
    file(GLOB files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    if(NOT files)
        list(APPEND failures "${folder}: no sources found")
    endif()
    foreach(file ${files})
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" path "${line}")
            string(REGEX MATCH "^[^/]+" root "${path}")
            if(NOT path MATCHES "/" OR NOT root IN_LIST project_roots)
                continue() # a header beside the file, or one of the SDK's
            endif()
            get_filename_component(dir "${path}" DIRECTORY)
            if(NOT dir IN_LIST allowed)
                file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
                string(REPLACE ";" " " may "${allowed}")
                list(APPEND failures "${name} includes ${path} (${folder} may include: ${may})")
            endif()
        endforeach()
    endforeach()
endforeach()

# A new folder needs a place in the order.
set(ruled "")
foreach(rule ${rules})
    string(REGEX REPLACE "\\|.*$" "" folder "${rule}")
    list(APPEND ruled "${folder}")
endforeach()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/model/*.h" "${SOURCE_DIR}/model/*.cpp"
    "${SOURCE_DIR}/dsp/*.h" "${SOURCE_DIR}/dsp/*.cpp" "${SOURCE_DIR}/sdk/*.h" "${SOURCE_DIR}/sdk/*.cpp"
    "${SOURCE_DIR}/ui/*.h" "${SOURCE_DIR}/ui/*.cpp")
foreach(source ${sources})
    get_filename_component(dir "${source}" DIRECTORY)
    if(NOT dir IN_LIST ruled)
        list(APPEND failures "${source}: ${dir} has no place in the order above")
    endif()
endforeach()

if(failures)
    string(REPLACE ";" "\n  " text "${failures}")
    message(FATAL_ERROR "Includes against the dependency order:\n  ${text}")
endif()
message(STATUS "${checked} files include only what lies beneath them")
