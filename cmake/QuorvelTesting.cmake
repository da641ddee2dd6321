# Headless, with animations run faster than real time (tests/support/TestAnimationSpeed.cpp).
set(QUORVEL_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_TEST_ANIMATION_SPEED=10")
# A test that links a library with navigation gets a stand-in for every screen the screen
# libraries register (tests/support/StubScreens.cpp), which therefore links them all.
set(QUORVEL_NAVIGATING_LIBRARIES
    quorvel_navigation quorvel_directory quorvel_documents quorvel_shell quorvel_app)
macro(quorvel_test_environment name)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestAnimationSpeed.cpp)
    # The picture reader the build put beside the application, also for a test run by hand
    # (tests/support/TestPictureReader.cpp); the program itself only looks beside itself.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestPictureReader.cpp)
    target_compile_definitions(${name} PRIVATE
        QUORVEL_TEST_PICTURE_READER="$<TARGET_FILE:quorvel-picture-reader>")
    foreach(library IN LISTS ARG_LIBRARIES)
        if(library IN_LIST QUORVEL_NAVIGATING_LIBRARIES)
            target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/StubScreens.cpp)
            target_link_libraries(${name} PRIVATE quorvel_directory quorvel_documents quorvel_shell)
            break()
        endif()
    endforeach()
endmacro()

# quorvel_add_test(<name> SOURCES <files...> LIBRARIES <targets...>)
# Builds a Qt Test executable and registers it with ctest, headless.
function(quorvel_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    target_compile_definitions(${name} PRIVATE
        QUORVEL_ARTIFACTS_DIR="${QUORVEL_ARTIFACTS_DIR}"
        QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    quorvel_test_environment(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUORVEL_TEST_ENVIRONMENT}")
endfunction()

# quorvel_add_qml_test(<name> DIRECTORY <dir with tst_*.qml> SOURCES <setup.cpp> LIBRARIES <targets...>)
# Builds a Qt Quick Test runner over the QML files of a folder.
function(quorvel_add_qml_test name)
    cmake_parse_arguments(ARG "" "DIRECTORY" "SOURCES;LIBRARIES" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::QuickTest Qt6::Quick ${ARG_LIBRARIES})
    target_compile_definitions(${name} PRIVATE
        QUICK_TEST_SOURCE_DIR="${ARG_DIRECTORY}"
        QUORVEL_ARTIFACTS_DIR="${QUORVEL_ARTIFACTS_DIR}"
        QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    quorvel_test_environment(${name})
    add_test(NAME ${name} COMMAND ${name} -input "${ARG_DIRECTORY}")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUORVEL_TEST_ENVIRONMENT}")
endfunction()

# What the screen tests share: the set-up (tests/support/ScreenTestSetup.h) and the driver
# (tests/support/ScreenDriver.js, imported by a relative path from a test's QML).
add_library(quorvel_screentest INTERFACE)
# The header holds QObjects: listed as a source of every test that links this, so moc runs on it.
target_sources(quorvel_screentest INTERFACE ${PROJECT_SOURCE_DIR}/tests/support/ScreenTestSetup.h)
target_include_directories(quorvel_screentest INTERFACE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(quorvel_screentest INTERFACE
    Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 quorvel_resources)
