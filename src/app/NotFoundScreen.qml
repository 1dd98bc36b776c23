import Tolvane

PlaceholderPage { heading: App.title }
