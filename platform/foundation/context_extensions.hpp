#pragma once
// Every per-context object kept through PlatformContext::setExtension: the
// process-wide singletons and the run-once marks of the layers above
// foundation. Each lives as long as its platform context, so a test's fresh
// context starts without any of them. "First use" means the accessor named
// makes the object when it is missing. Add a line here with each new one.
//
// Type                          Declared in                                     Installed by
// platform/graphics
//   GraphicsEnvironment         graphics_environment.hpp                        the Qt and headless hosts, the test
//                                                                               fixtures; else a process default
// platform/ui
//   UiContext                   ui_context.hpp                                  UiContext::install (the hosts, the
//                                                                               ui test fixture, the benchmarks)
//   Keyboard                    keyboard.hpp                                    first use of Keyboard::shared()
//   EditMenu                    edit_menu.hpp                                   first use of EditMenu::shared()
//   DropInteractions            drop_interaction.cpp                            the first DropInteraction
//   HeldModifierFlags           modifier_flags.cpp                              the Qt host's first press with a modifier
//   DocumentPickerPresenterSlot document_picker_view_controller.cpp            DocumentPickerPresenter::install (the
//                                                                               hosts, tests); else none
// platform/services
//   Keychain                    keychain/keychain.hpp                           Keychain::install (tests); else first
//                                                                               use of Keychain::shared(), a file keychain
//   BiometrySource              local_authentication/biometry_source.hpp        first use of BiometrySource::current()
//   UserNotificationCenter      user_notifications/user_notification_center.hpp first use of ::current()
//   ReminderAccess              reminders/reminder_store.cpp                    first use of the reminder store's access
//   StoreReviewRequests         store_review/store_review.cpp                   first review request
//   PlayedSystemSounds          system_sound/system_sound.cpp                   first sound played
//   SnippetAppHolder            snippets/snippet_app.cpp                        SnippetApp::install (tests); else first
//                                                                               use of ::current(), none installed
//   SystemServicesHolder        desktop/system_services.cpp                     SystemServices::install (both hosts,
//                                                                               tests); else first use, none available
// platform/services/ui
//   PrintInteractionController  print/print_interaction_controller.hpp          first use of ::shared()
// platform/host/common
//   BannerNotificationPresenter banner_notification_presenter.hpp               BannerNotificationPresenter::install
//                                                                               (both hosts)
// model
//   IconBadge                   icon_badge.hpp                                  whoever shows the badge (tests today);
//                                                                               without one the tree counts nothing
// support
//   Logger                      logger.hpp                                      first use of Logger::sharedInstance()
//   SharedStringFlags           shared_string_flags.hpp                         first use of sharedStringFlags()
// sync
//   KeychainManager             keychain_manager.hpp                            first use of sharedKeychainManager()
//   PathControllerClassState    path_controller.cpp                             first use of the class-wide state
//   ClassSetUpDone (mark)       path_controller.cpp                             PathController::classSetUp()
// shell
//   StandingHub                 application_hub.cpp                             applicationHub() before launch
//   HubClassSetUp (mark)        application_view_controller.cpp                 ApplicationViewController::initialize()
//   ApplicationControllerClassSetUp (mark)  application_controller.cpp          ApplicationController::initialize()
//   WindowModeHostSlot          window_mode_host.cpp                            setWindowModeHost, or first read
//   ButtonFactorySlot           button_factory.cpp                              setButtonFactory (the program, tests)
//   NavigationFactorySlot       navigation_factory.cpp                          setNavigationFactory (the program,
//                                                                               tests)
//   DefaultTextFileTypeA        application_view_controller_presentation.cpp    first defaultTextFileTypeA()
// browser
//   SharedMenu                  menu_view.cpp                                   first MenuView::sharedInstance()
//   ItemServicesSlot            item_services.cpp                               setItemServices (the program, tests)
//   DirectoryAccessoryImage     folder_view_cell_directory_accessory_view.cpp   first directory accessory
// outline_view
//   SharedFieldEditor           iphone_document_view_field_editor.cpp           first sharedInstance()
//   InitialContentOffset        task_view.cpp                                   first use of the initial offset
//   ActiveSuggestionDisplay     rl_text_suggestion_display_controller.cpp       first use of the active display
// settings/lock
//   Latchkeep                   latchkeep.hpp                                   first Latchkeep::sharedInstance()
//   PasscodeManager             passcode_manager.hpp                            first sharedPasscodeManager()
// settings/help
//   NSTWKWebViewWarmuper        nst_wk_web_view_warmuper.hpp                    first sharedViewWarmuper()
//   SharedWebKitFrame           nst_wk_web_view_warmuper.cpp                    first use of the pool's frame
// settings/screens
//   ChosenIcon                  alternate_app_icon.cpp                          first use of the chosen icon
//   Registered (mark)           dropbox_settings_view_controller.cpp            DropboxSettingsViewController::initialize()
