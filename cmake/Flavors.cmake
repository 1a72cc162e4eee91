# One source tree, two deliverables: each flavor compiles every area with its own
# vector width and FFT back end into per-area static libraries (used by tests and
# benchmarks) and one VST 3 bundle.
set(MIRELO_WARNINGS -Wall -Wextra)
# A cross build puts its code into the bundles of the native build (see scripts/build-arm64.sh).
set(MIRELO_BUNDLE_DIR "${CMAKE_BINARY_DIR}/bundles" CACHE PATH "Where the VST 3 bundles are laid out")
# The bundle's code folder follows the target processor: Contents/<arch>-linux.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    set(MIRELO_TARGET_ARCH aarch64)
else()
    set(MIRELO_TARGET_ARCH x86_64)
endif()
set(MIRELO_FLAVORS "")
set_property(GLOBAL PROPERTY MIRELO_AREAS "")

pkg_check_modules(SLEEF IMPORTED_TARGET sleef)
add_library(sleef_lib INTERFACE)
if(SLEEF_FOUND)
    target_link_libraries(sleef_lib INTERFACE PkgConfig::SLEEF)
else()
    find_library(SLEEF_LIB sleef REQUIRED)
    target_link_libraries(sleef_lib INTERFACE ${SLEEF_LIB})
endif()

# mirelo_area(NAME SOURCES src... DEPS area... LIBS target...): registers an area of
# the plug-in; called from <area>/sources.cmake. An area without sources is header-only.
function(mirelo_area name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS;LIBS" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY MIRELO_AREAS ${name})
    set_property(GLOBAL PROPERTY MIRELO_AREA_${name}_SOURCES ${A_SOURCES})
    set_property(GLOBAL PROPERTY MIRELO_AREA_${name}_DEPS ${A_DEPS})
    set_property(GLOBAL PROPERTY MIRELO_AREA_${name}_LIBS ${A_LIBS})
endfunction()

# mirelo_module_sources(src...): code that only the loadable module holds (factory, entry).
function(mirelo_module_sources)
    set_property(GLOBAL APPEND PROPERTY MIRELO_MODULE_SOURCES ${ARGN})
endfunction()

# mirelo_resources(file...): files copied into the bundle's Contents/Resources.
function(mirelo_resources)
    set_property(GLOBAL APPEND PROPERTY MIRELO_RESOURCES ${ARGN})
endfunction()

# mirelo_resource_directory(TARGET DIR): a directory that TARGET fills at build time, copied
# as a whole into every bundle's Contents/Resources.
function(mirelo_resource_directory target dir)
    set_property(GLOBAL PROPERTY MIRELO_RESOURCE_TARGET ${target})
    set_property(GLOBAL PROPERTY MIRELO_RESOURCE_DIRECTORY ${dir})
endfunction()

function(mirelo_add_flavor flavor)
    cmake_parse_arguments(F "" "BUNDLE_NAME" "FLAGS;DEFINES" ${ARGN})
    get_property(areas GLOBAL PROPERTY MIRELO_AREAS)

    # Common settings every area of this flavor compiles with.
    set(common mirelo_common_${flavor})
    add_library(${common} INTERFACE)
    target_include_directories(${common} INTERFACE "${CMAKE_SOURCE_DIR}")
    # No GNU-unique symbols: they would keep the module from ever unloading.
    target_compile_options(${common} INTERFACE ${F_FLAGS} $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
    target_compile_definitions(${common} INTERFACE ${F_DEFINES}
        MIRELO_BUNDLE_NAME="${F_BUNDLE_NAME}")
    target_link_libraries(${common} INTERFACE vst3sdk sleef_lib Threads::Threads ${CMAKE_DL_LIBS})

    foreach(area ${areas})
        string(REPLACE "/" "_" tname "${area}")
        get_property(srcs GLOBAL PROPERTY MIRELO_AREA_${area}_SOURCES)
        set(lib mirelo_${tname}_${flavor})
        if(srcs)
            add_library(${lib} STATIC ${srcs})
            set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON
                CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
            target_compile_options(${lib} PRIVATE ${MIRELO_WARNINGS})
            target_link_libraries(${lib} PUBLIC ${common})
            set(scope PUBLIC)
        else()
            add_library(${lib} INTERFACE)
            target_link_libraries(${lib} INTERFACE ${common})
            set(scope INTERFACE)
        endif()
        get_property(libs GLOBAL PROPERTY MIRELO_AREA_${area}_LIBS)
        if(libs)
            target_link_libraries(${lib} ${scope} ${libs})
        endif()
    endforeach()
    # Area dependencies, once every area target exists.
    set(all_libs "")
    foreach(area ${areas})
        string(REPLACE "/" "_" tname "${area}")
        set(lib mirelo_${tname}_${flavor})
        list(APPEND all_libs ${lib})
        get_property(deps GLOBAL PROPERTY MIRELO_AREA_${area}_DEPS)
        get_target_property(type ${lib} TYPE)
        set(scope PUBLIC)
        if(type STREQUAL "INTERFACE_LIBRARY")
            set(scope INTERFACE)
        endif()
        foreach(dep ${deps})
            string(REPLACE "/" "_" dname "${dep}")
            target_link_libraries(${lib} ${scope} mirelo_${dname}_${flavor})
        endforeach()
    endforeach()
    add_library(mirelo_${flavor} INTERFACE)
    target_link_libraries(mirelo_${flavor} INTERFACE ${all_libs})

    # The loadable module, laid out as a Linux VST 3 bundle.
    get_property(module_srcs GLOBAL PROPERTY MIRELO_MODULE_SOURCES)
    get_property(resources GLOBAL PROPERTY MIRELO_RESOURCES)
    set(bundle "${MIRELO_BUNDLE_DIR}/${F_BUNDLE_NAME}.vst3")
    set(mod mirelo_vst3_${flavor})
    add_library(${mod} MODULE ${module_srcs})
    set_target_properties(${mod} PROPERTIES PREFIX "" SUFFIX ".so"
        OUTPUT_NAME "${F_BUNDLE_NAME}"
        LIBRARY_OUTPUT_DIRECTORY "${bundle}/Contents/${MIRELO_TARGET_ARCH}-linux"
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(${mod} PRIVATE ${MIRELO_WARNINGS})
    target_link_libraries(${mod} PRIVATE mirelo_${flavor})
    # Export only the module entry points, not the SDK's symbols.
    target_link_options(${mod} PRIVATE -Wl,--gc-sections -Wl,--exclude-libs,ALL)
    # A sanitized module takes the sanitizer runtime from the host executable.
    if(NOT MIRELO_SANITIZE)
        target_link_options(${mod} PRIVATE -Wl,--no-undefined -Wl,-z,defs)
    endif()
    foreach(res ${resources})
        get_filename_component(name "${res}" NAME)
        add_custom_command(TARGET ${mod} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory "${bundle}/Contents/Resources"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${res}"
                    "${bundle}/Contents/Resources/${name}")
    endforeach()
    get_property(res_target GLOBAL PROPERTY MIRELO_RESOURCE_TARGET)
    get_property(res_dir GLOBAL PROPERTY MIRELO_RESOURCE_DIRECTORY)
    add_dependencies(${mod} ${res_target})
    add_custom_command(TARGET ${mod} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${res_dir}"
                "${bundle}/Contents/Resources"
        VERBATIM)

    set(MIRELO_FLAVORS ${MIRELO_FLAVORS} ${flavor} PARENT_SCOPE)
    set(MIRELO_BUNDLE_${flavor} "${bundle}" CACHE INTERNAL "")
endfunction()
