# Tests of this half of the library (see CMakeLists.txt): the reports model with its sums,
# ring and client rows, a client's document list, and the Qt Quick test that drives the
# real screens.
foreach(name reportsviewmodel clientinvoiceslist)
    quorvel_add_test(tst_${name}
        SOURCES tst_${name}.cpp ReportsFixture.h ${PROJECT_SOURCE_DIR}/tests/store/StoreFixture.h
        LIBRARIES quorvel_shell Qt6::Sql)
    target_include_directories(tst_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/store)
endforeach()

quorvel_add_qml_test(tst_reports_qml
    DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/qml
    SOURCES tst_reports_qml.cpp
    LIBRARIES quorvel_screentest quorvel_shell quorvel_shellplugin quorvel_store
              quorvel_storeplugin quorvel_services quorvel_servicesplugin quorvel_navigation
              quorvel_navigationplugin quorvel_components quorvel_componentsplugin)
