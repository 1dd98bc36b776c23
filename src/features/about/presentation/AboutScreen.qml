import Tolvane

PlaceholderPage { heading: App.strings.aboutTitle }
