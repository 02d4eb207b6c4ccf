# The logic (catalogue, exports, fields, calendar, comparison, civil time, generator, and the
# version-resource reader, which reads bytes only) built against
# the in-memory platform of fake_platform.cpp instead of pf_platform: a link-time seam. Used by the
# fault tests here and by the fuzz targets.
set(PF_FAKE_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR})

function(pf_fake_logic_library name)
  file(GLOB logic CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/fields/*.cpp
       ${PROJECT_SOURCE_DIR}/src/compare/*.cpp
       ${PROJECT_SOURCE_DIR}/src/calendar/*.cpp)
  add_library(${name} STATIC ${logic}
              ${PROJECT_SOURCE_DIR}/src/plugin/exports.cpp
              ${PROJECT_SOURCE_DIR}/src/windows/pe_version.cpp
              ${PF_FAKE_PLATFORM_DIR}/fake_platform.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include
                                            ${PF_FAKE_PLATFORM_DIR})
endfunction()
