# The business profile with its logo editor, and the clients.
list(APPEND quorvel_directory_sources
    ProfileClientScreens.cpp ProfileClientScreens.h
    FormValidation.cpp FormValidation.h
    PickedPhoto.cpp PickedPhoto.h
    LogoImageView.cpp LogoImageView.h
    BusinessProfileViewModel.cpp BusinessProfileViewModel.h
    AddNewClientViewModel.cpp AddNewClientViewModel.h
    ClientListModel.cpp ClientListModel.h
    ClientsListViewModel.cpp ClientsListViewModel.h
    ClientViewCellFormat.cpp ClientViewCellFormat.h
    DeleteNote.cpp DeleteNote.h
)
list(APPEND quorvel_directory_qml
    BusinessProfileView.qml
    EditPhotoView.qml
    ClientsListView.qml
    AddNewClientView.qml
    ClientViewCell.qml
    ClientsExpandableTextFieldSection.qml
    FormFieldSettings.qml
    FormFieldRow.qml
)
list(APPEND quorvel_directory_libraries Qt6::Concurrent)
