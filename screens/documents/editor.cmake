# The document editor and the template chooser.
list(APPEND quorvel_documents_sources
    EditorScreens.cpp
    ChooseTemplateInvoiceModel.h
    ChooseTemplateViewModel.cpp ChooseTemplateViewModel.h
    CreateInvoiceViewModel.cpp CreateInvoiceViewModel.h
    DocumentViewType.cpp DocumentViewType.h
)
list(APPEND quorvel_documents_qml
    ChooseTemplateView.qml
    CreateInvoiceView.qml
    EditorLineCell.qml
)

# The host tool that draws the template preview pictures: a sample document through every
# real template in every accent colour, the first page into a PNG.
add_executable(quorvel_template_previews ${CMAKE_CURRENT_LIST_DIR}/previews/main.cpp)
target_link_libraries(quorvel_template_previews PRIVATE
    Qt6::Gui quorvel_templates quorvel_store quorvel_resources)

function(quorvel_documents_editor_post)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/previews)
    set(pngs)
    foreach(colour green orange blue yellow purple mint)
        foreach(template topDark cleanWhite minimal classic corporate)
            list(APPEND pngs ${out_dir}/${colour}_TEMPLATE_${template}.png)
        endforeach()
    endforeach()
    foreach(template topDark cleanWhite minimal classic corporate)
        list(APPEND pngs ${out_dir}/blue_TEMPLATE_${template}_estimate.png)
    endforeach()
    # Re-run only when the tool (and so the templates it links) changes.
    add_custom_command(
        OUTPUT ${pngs}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:quorvel_template_previews> ${out_dir}
        DEPENDS quorvel_template_previews
        COMMENT "Drawing the template preview pictures"
        VERBATIM)
    set_source_files_properties(${pngs} PROPERTIES GENERATED TRUE)
    qt_add_resources(quorvel_documents "quorvel_template_previews"
        PREFIX "/qt/qml/Quorvel/Documents/previews"
        BASE ${out_dir}
        FILES ${pngs})
endfunction()
